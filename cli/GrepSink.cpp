/*
 * Writes the facts of a search as grep-like lines, using each fact's path and bytes rather than
 * the listing text made for it. AddListed sorts the facts by kind: headings give bare paths,
 * matches and context give lines, and errors go to ReportFileError. Counts come separately,
 * through OnFact at a file's end. PrintLine keeps the last path in lastPath_, so the order in
 * which facts arrive decides where breaks between files fall.
 */
#include "cli/GrepSink.h"

#include <algorithm>
#include <string>

#include "engine/match/Submatches.h"

namespace trovask {

namespace {

// grep's default colours (its GREP_COLORS "ms=01;31:fn=35:ln=32:se=36").
constexpr std::string_view PathColor = "\33[35m\33[K";
constexpr std::string_view NumberColor = "\33[32m\33[K";
constexpr std::string_view SeparatorColor = "\33[36m\33[K";
constexpr std::string_view HitColor = "\33[01;31m\33[K";
constexpr std::string_view ColorEnd = "\33[m\33[K";

}  // namespace

GrepSink::GrepSink(SearchState& state, Output& out, Output& err, ConsoleChoices choices,
                   const SearchRequest& request, GrepChoices grep)
    : ConsoleSink(state, out, err, choices),
      options_(request.Options),
      context_(!request.Options.FileNameOnly && (request.ContextBefore > 0 || request.ContextAfter > 0)),
      inverted_(request.InvertMatch),
      finder_(SplitSearchText(request.SearchText), request.Options),
      grep_(grep) {}

// The text parameter is left unnamed because the listing's wording, with its headings and cuts, is
// not what is printed here.
void GrepSink::AddListed(const Fact& fact, Text&) {
  switch (fact.Kind) {
    case FactKind::Heading:
      // In the other modes each line or count carries its own path, so a heading would only repeat
      // it.
      if (!options_.FileNameOnly) return;
      PrintPath(fact.Path);
      Emit(grep_.NullAfterPath ? std::string_view("\0", 1) : "\n");
      EndLine();
      return;
    case FactKind::Match:
    case FactKind::Context:
      if (!options_.FileNameOnly && !grep_.Count) PrintLine(fact);
      return;
    case FactKind::ContextBreak:
      if (!grep_.Count) PrintBreak();
      return;
    case FactKind::FileError:
    case FactKind::NoFileFound:
    case FactKind::FolderError:
      ReportFileError(fact);
      return;
    default:
      return;  // empty lines, summary, warnings and rule belong to the listing
  }
}

void GrepSink::PrintPath(std::string_view path) {
  if (grep_.Color) Emit(PathColor);
  Emit(path);
  if (grep_.Color) Emit(ColorEnd);
}

// With -l the heading already named the file.
void GrepSink::OnFact(const Fact& fact) {
  // Counts wait for FileEnd, since FileMatches is the file's total only there.
  if (fact.Kind != FactKind::FileEnd || !grep_.Count || options_.FileNameOnly) return;
  PrintPath(fact.Path);
  if (grep_.NullAfterPath) Emit(std::string_view("\0", 1));
  else PrintSeparator(":");
  Emit(std::to_string(fact.FileMatches));
  Emit("\n");
  EndLine();
}

void GrepSink::PrintSeparator(std::string_view separator) {
  if (grep_.Color) Emit(SeparatorColor);
  Emit(separator);
  if (grep_.Color) Emit(ColorEnd);
}

// A matching line after ':', a context line after '-'. As grep does, a file's
// first group stands apart from the last file's lines.
void GrepSink::PrintLine(const Fact& fact) {
  // Without context, lines of different files follow each other with no "--", and lastPath_ stays
  // empty. With it, lines from files a, a, b get one break, before the line of b.
  if (context_ && fact.Path != lastPath_) {
    if (!lastPath_.empty()) PrintBreak();
    lastPath_ = fact.Path;
  }
  const bool match = fact.Kind == FactKind::Match;
  const std::string_view separator = match ? ":" : "-";
  PrintPath(fact.Path);
  // The NUL replaces only the separator after the path; the one after a line number is still
  // printed, so a reader can split the path off at the NUL whatever characters it holds.
  if (grep_.NullAfterPath) Emit(std::string_view("\0", 1));
  else PrintSeparator(separator);
  if (options_.LineNumbers) {
    if (grep_.Color) Emit(NumberColor);
    Emit(std::to_string(fact.LineNumber));
    if (grep_.Color) Emit(ColorEnd);
    PrintSeparator(separator);
  }
  // Context lines and the lines of an inverted search go out as read, without a search for hits.
  if (match && !inverted_) PrintText(fact.Bytes);
  else Emit(fact.Bytes);
  Emit("\n");
  EndLine();
}

void GrepSink::PrintBreak() {
  PrintSeparator("--");
  Emit("\n");
  EndLine();
}

// The text, with each run of overlapping occurrences of the strings coloured.
void GrepSink::PrintText(std::string_view text) {
  if (!grep_.Color) {
    Emit(text);
    return;
  }
  std::size_t done = 0;
  const auto hits = finder_.Find(text);
  for (std::size_t i = 0; i < hits.size();) {
    const std::size_t start = std::max(hits[i].Start, done);
    std::size_t end = hits[i].End;
    // Grows the run while the next hit starts at or before its end, so hits must come in order of
    // Start. Hits 0-3 and 3-6 give one run 0-6, while 0-3 and 4-6 stay two, with the byte at 3
    // written plain between them.
    for (++i; i < hits.size() && hits[i].Start <= end; ++i) end = std::max(end, hits[i].End);
    // The index has already moved past this run, so skipping an empty one cannot loop forever.
    if (end <= start) continue;
    Emit(text.substr(done, start - done));
    Emit(HitColor);
    Emit(text.substr(start, end - start));
    Emit(ColorEnd);
    done = end;
  }
  // When the last run reaches the end of the text, done equals its size and substr gives an empty
  // view.
  Emit(text.substr(done));
}

}  // namespace trovask
