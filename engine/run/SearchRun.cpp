#include "engine/run/SearchRun.h"

#include <algorithm>

#include "engine/walk/FolderWalk.h"
#include "engine/walk/RunContext.h"

namespace trovask {

namespace {

constexpr std::int64_t ListedLimitShown = 300;  // the warnings say 300; the cut is at 308
constexpr char16_t WarningRow[] =
    u"! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! !";
constexpr char16_t ClosingRule[] = u"____________________________________________________\n";

void AddLine(ResultSink& sink, FactKind kind, Text text) { sink.AddListed(Fact(kind), text); }

void AddWarningBlock(ResultSink& sink, Text first, Text second) {
  const std::string warning = ToUtf8(first + u" - " + second);
  Fact head(FactKind::Warning);
  head.Message = warning;
  Text empty;
  sink.AddListed(head, empty);
  AddLine(sink, FactKind::Warning, WarningRow);
  AddLine(sink, FactKind::Warning, std::move(first));
  AddLine(sink, FactKind::Warning, std::move(second));
  AddLine(sink, FactKind::Warning, WarningRow);
}

// The names of the files cut, as many as the listing shows whole, then how
// many more there were.
Text CutFilesLine(const std::vector<Text>& cutFiles) {
  Text line = u"CUT: ";
  std::size_t named = 0;
  for (const Text& name : cutFiles) {
    const std::size_t room = ListedLimitShown - 20;  // leaves room for the count of the rest
    if (line.size() + name.size() + 2 > room && named > 0) break;
    if (named > 0) line += u", ";
    line += name.size() > room ? name.substr(0, room) : name;
    ++named;
  }
  if (named < cutFiles.size())
    line += Format(u" AND %d MORE", static_cast<std::int64_t>(cutFiles.size() - named));
  return line;
}

Text Summary(const SearchState& state) {
  Text summary = Format(Format(u"%d Matching Lines in %d Files", state.MatchingLines),
                        state.MatchingFiles);
  if (state.StopRequested) summary += u" -- SEARCH INTERRUPTED";
  return summary;
}

void WriteClosingLines(const SearchOptions& options, SearchState& state, ResultSink& sink,
                       const Text& summary, const std::vector<Text>& cutFiles) {
  if (options.FileNameOnly) AddLine(sink, FactKind::Separator, Text());
  AddLine(sink, FactKind::Summary, summary);
  if (state.LineCut) {
    AddWarningBlock(sink,
                    Format(u"TROVASK HAS LIMITED THE LENGTH OF THE LONGEST LISTED LINE TO %d CHARACTERS",
                           ListedLimitShown),
                    u"SOME OR ALL OF THE SEARCH STRINGS MIGHT NOT APPEAR IN EACH LINE");
  }
  if (state.LongestLine >= static_cast<std::int64_t>(PieceLimit)) {
    AddWarningBlock(sink,
                    Format(u"LONGEST INPUT LINE EXCEEDED BUFFER SIZE (%d CHARACTERS)",
                           static_cast<std::int64_t>(PieceLimit)),
                    u"LISTED RESULTS MAY BE INCOMPLETE");
  }
  if (!cutFiles.empty()) {
    AddWarningBlock(sink,
                    Format(u"FILES OF UNKNOWN SIZE WERE READ ONLY TO THEIR FIRST %d BYTES",
                           static_cast<std::int64_t>(UnsizedReadLimit)),
                    CutFilesLine(cutFiles));
  }
  AddLine(sink, FactKind::Rule, ClosingRule);
}

Text FinalStatusText(const SearchState& state, const Text& summary) {
  if (state.ShowLongest) return Format(u"Longest string found = %d characters", state.LongestLine);
  if (state.LongestLine >= static_cast<std::int64_t>(PieceLimit)) {
    return Format(
        u"LONGEST INPUT LINE EXCEEDED BUFFER SIZE (%d CHARACTERS) - LISTED RESULTS MAY BE INCOMPLETE",
        static_cast<std::int64_t>(PieceLimit));
  }
  if (state.LineCut) {
    return Format(
        u"LONGEST LISTED LINE LIMITED TO %d CHARACTERS - EACH LISTED LINE MAY NOT DISPLAY ALL STRINGS",
        ListedLimitShown);
  }
  return summary;
}

// File Names Only lists no line, so no context either.
LineSelection SelectionOf(const SearchRequest& request) {
  LineSelection selection;
  if (!request.Options.FileNameOnly) {
    selection.ContextBefore = std::max(request.ContextBefore, 0);
    selection.ContextAfter = std::max(request.ContextAfter, 0);
  }
  selection.InvertMatch = request.InvertMatch;
  selection.MaxCount = std::max<std::int64_t>(request.MaxCount, 0);
  return selection;
}

void ObtainBuffers(SearchState& state) {
  state.FolderPath.reserve(PathBufferSize);
  state.FileMask.reserve(PathBufferSize);
}

void ReleaseBuffers(SearchState& state) {
  state.FolderPath = Text();
  state.FileMask = Text();
}

}  // namespace

namespace {

// Reports a folder that cannot be searched, as file errors are reported.
void ReportFolderError(RunContext& run, const FolderPaths& folder, int error) {
  // The folder as named, without the separator that composing added.
  const auto named = [&run](Text path) {
    if (path.size() > 1 && path.back() == run.Style.Separator) path.pop_back();
    return path;
  };
  Text shown = named(folder.Shown);
  if (run.Options.SearchSubs) UpperCaseAZ(shown);  // the walk shows every path upper-cased
  Text message = Format(u"Cannot find folder %s\n", ShownPath(shown));
  const std::string path = ToUtf8(named(folder.Real));
  Fact fact(FactKind::FolderError);
  fact.Path = path;
  fact.Error = error;
  ListAndAsk(run, fact, message, u"CANNOT FIND FOLDER");
}

// A folder, with `fileText` as its mask: the window's search, or a PATH operand.
// An empty path with a root is the current folder, its names reached
// without a "./" before them.
void SearchFolder(RunContext& run, const Text& pathText, const Text& fileText, bool isRoot = false) {
  const bool current = isRoot && pathText.empty();
  ComposedPath composed = ComposeSearchPath(current ? Text(u".") : pathText, fileText, run.Style);
  if (current) composed.FolderPath.erase(0, 2);
  run.State.FolderPath = composed.FolderPath;
  run.State.FileMask = composed.FileMask;
  run.TypedMask = composed.FileMask;
  const FolderPaths top{composed.FolderPath, composed.FolderPath};
  if (const int error = run.Files.FolderError(top.Real)) {
    ReportFolderError(run, top, error);
  } else if (run.Options.SearchSubs) {
    WalkFolder(run, top, composed.WalkMask);
  } else {
    ScanFolder(run, top);
  }
}

// One file, searched alone: its folder as given, then its name.
void SearchOneFile(RunContext& run, const Text& path, bool standardInput) {
  const std::size_t nameStart = standardInput ? 0 : path.rfind(run.Style.Separator) + 1;  // npos + 1 is 0
  const Text folder = path.substr(0, nameStart);
  run.State.FolderPath = folder;
  run.State.FileMask = Text();
  run.TypedMask = Text();
  SearchFile(run, FolderPaths{folder, folder}, path.substr(nameStart), standardInput);
}

bool RunEnded(const SearchState& state) { return state.StopRequested || state.OutputFailed; }

}  // namespace

Text RunSearch(const SearchRequest& request, SearchState& state, ResultSink& sink,
               FileSystem& fileSystem) {
  ObtainBuffers(state);
  if (WalkHints* hints = HintsOf(fileSystem)) hints->SearchStarts();
  state.MatchingLines = 0;
  state.MatchingFiles = 0;
  state.LongestLine = 0;
  state.LineCut = false;

  SearchTerms terms = SplitSearchText(request.SearchText);
  const LineSelection selection = SelectionOf(request);
  RunContext run{state, sink, fileSystem, request.Options, terms, fileSystem.Style(),
                 request.Options.LineNumbers || sink.NeedsLineNumbers() || selection.HasContext(),
                 state.ShowLongest, request.Threads, selection, {}};
  if (request.Roots.empty()) SearchFolder(run, request.PathText, request.FileText);
  for (const SearchRoot& root : request.Roots) {
    // Stop or Cancel in one place ends the whole search; so does a failed listing.
    if (RunEnded(state)) break;
    switch (root.Kind) {
      case RootKind::Folder: SearchFolder(run, root.Path, request.FileText, true); break;
      case RootKind::File: SearchOneFile(run, root.Path, false); break;
      case RootKind::StandardInput: SearchOneFile(run, StandardInputName, true); break;
    }
  }

  const Text summary = Summary(state);
  WriteClosingLines(request.Options, state, sink, summary, run.CutFiles);
  Text status = FinalStatusText(state, summary);
  ReleaseBuffers(state);
  return status;
}

}  // namespace trovask
