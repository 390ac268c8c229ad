#include "engine/run/SearchRun.h"

#include <algorithm>

#include "engine/index/IndexStore.h"
#include "engine/print/ListingPrinter.h"
#include "engine/walk/FolderWalk.h"
#include "engine/walk/RunContext.h"

namespace trovask {

namespace {

// File Names Only lists no line, so no context either.
LineSelection SelectionOf(const SearchRequest& request, const SearchSink& sink) {
  LineSelection selection;
  if (!request.Options.FileNameOnly) {
    selection.ContextBefore = std::max(request.ContextBefore, 0);
    selection.ContextAfter = std::max(request.ContextAfter, 0);
  }
  selection.InvertMatch = request.InvertMatch;
  selection.MaxCount = std::max<std::int64_t>(request.MaxCount, 0);
  if (const std::int64_t most = sink.MostMatchesPerFile(); most > 0 && (selection.MaxCount == 0 || most < selection.MaxCount))
    selection.MaxCount = most;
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

// Reports a folder that cannot be searched, as file errors are reported.
void ReportFolderError(RunContext& run, const FolderPath& folder, int error) {
  // The folder as named, without the separator that composing added.
  std::string_view named = folder.Real;
  if (named.size() > 1 && named.back() == static_cast<char>(run.Style.Separator)) named.remove_suffix(1);
  // The walk shows every path upper-cased where names ignore case.
  GoesOn(run, run.Sink.FolderFailed(EventPath{named, named.size(), run.Options.SearchSubs, run.NamesIgnoreCase}, error));
}

// The index of a tree that holds the folder, when one can narrow this
// search: not when every line not matching is listed, nor when the longest
// line is measured exactly (a file left unread measures nothing), nor when
// every byte is text (the index holds no text after a 0x1A byte). The
// strings are taken as literal bytes: a search whose strings are patterns
// must be left out here, or give IndexFilter the literals every match holds.
std::unique_ptr<IndexFilter> IndexFor(const RunContext& run, const SearchRequest& request, const std::string& folder) {
  // A regular expression's text is no literal that each match holds, as the index's filter takes a string to be.
  if (!request.UseIndex || request.InvertMatch || run.ExactLongest || request.EveryByteText || request.Regex)
    return nullptr;
  std::string note;
  std::unique_ptr<IndexFilter> filter;
  if (auto index = FindIndexFor(RealFolder(folder), note)) filter = IndexFilter::For(std::move(index), run.Terms, run.Options, note);
  if (request.IndexReport) {
    if (!note.empty()) request.IndexReport->Notes.push_back(note);
    if (filter) request.IndexReport->Used = true;
  }
  return filter;
}

// A folder, with the request's File Name Only text as its mask: the window's search, or a PATH operand.
// An empty path with a root is the current folder, its names reached
// without a "./" before them.
void SearchFolder(RunContext& run, const SearchRequest& request, const Text& pathText, bool isRoot = false) {
  const Text& fileText = request.FileText;
  const bool current = isRoot && pathText.empty();
  ComposedPath composed = ComposeSearchPath(current ? Text(u".") : pathText, fileText, run.Style, run.PatternList);
  if (current) composed.FolderPath.erase(0, 2);
  run.TypedMask = ToUtf8(composed.FileMask);
  const std::string folder = ToUtf8(composed.FolderPath);
  const FolderPath top{folder};
  run.NamesIgnoreCase = run.Files.NamesIgnoreCase(top.Real);
  if (const int error = run.Files.FolderError(top.Real)) {
    ReportFolderError(run, top, error);
    return;
  }
  const std::unique_ptr<IndexFilter> index = IndexFor(run, request, folder);
  run.Index = index.get();
  if (run.Options.SearchSubs) {
    WalkFolder(run, top, composed.WalkMask);
  } else {
    ScanFolder(run, top);
  }
  run.Index = nullptr;
  if (index && request.IndexReport) {
    IndexUse& use = *request.IndexReport;
    use.FilesSkipped += index->Skipped();
    use.FilesChanged += index->Changed();
    const std::string root(index->Root());
    if (std::find(use.Roots.begin(), use.Roots.end(), root) == use.Roots.end()) use.Roots.push_back(root);
  }
}

// One file, searched alone: its folder as given, then its name.
void SearchOneFile(RunContext& run, const std::string& path, FileSource source) {
  const bool standardInput = source == FileSource::StandardInput;
  const std::size_t nameStart = standardInput ? 0 : path.rfind(static_cast<char>(run.Style.Separator)) + 1;  // npos + 1 is 0
  const std::string folder = path.substr(0, nameStart);
  run.TypedMask.clear();
  run.NamesIgnoreCase = run.Files.NamesIgnoreCase(folder);  // standard input: as the current folder
  SearchFile(run, FolderPath{folder}, path.substr(nameStart), source);
}

}  // namespace

RunTotals Search(const SearchRequest& request, SearchSink& sink, FileSystem& fileSystem) {
  if (WalkHints* hints = HintsOf(fileSystem)) hints->SearchStarts();
  SearchTerms terms = SearchTermsOf(request);
  const LineSelection selection = SelectionOf(request, sink);
  // With patterns, a line left undecided is reported by its number.
  RunContext run{sink, fileSystem, request.Options, terms, fileSystem.Style(),
                 request.Options.LineNumbers || sink.NeedsLineNumbers() || selection.HasContext() || request.Regex,
                 sink.NeedsExactLongest(), request.Threads, selection,
                 request.EveryByteText ? ByteRules::EveryByte : ByteRules::Text};
  run.PatternList = request.FileTextIsList;
  run.GitIgnore = request.GitIgnore;
  if (request.Roots.empty()) SearchFolder(run, request, request.PathText);
  for (const SearchRoot& root : request.Roots) {
    // Stop or Cancel in one place ends the whole search; so does a failed listing.
    if (run.Ended) break;
    switch (root.Kind) {
      case RootKind::Folder: SearchFolder(run, request, root.Path, true); break;
      case RootKind::File: SearchOneFile(run, ToUtf8(root.Path), FileSource::Listed); break;
      case RootKind::StandardInput: SearchOneFile(run, StandardInputName, FileSource::StandardInput); break;
      case RootKind::Stream: SearchOneFile(run, ToUtf8(root.Path), FileSource::Stream); break;
    }
  }
  run.Totals.Interrupted = run.Ended && sink.StopAsked();
  sink.RunEnds(run.Totals);
  return run.Totals;
}

Text RunSearch(const SearchRequest& request, SearchState& state, ResultSink& sink, FileSystem& fileSystem) {
  ObtainBuffers(state);
  state.MatchingLines = 0;
  state.MatchingFiles = 0;
  state.LongestLine = 0;
  state.LineCut = false;
  ListingPrinter printer(sink, state, request.Options);
  Search(request, printer, fileSystem);
  Text status = printer.StatusText();
  ReleaseBuffers(state);
  return status;
}

}  // namespace trovask
