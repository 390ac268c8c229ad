/*
 * Writes search events to stdout as grep-like lines, taking paths and text as raw bytes from the
 * events. For a file, FileBegins prints the path in names-only mode, Piece prints the lines, and
 * FileEnds or FileFailed prints the count; the options decide which of these write anything.
 * lastPath_ carries over from file to file, so that Piece can put a break between the groups of
 * two files. Most handlers end with Written, which stops the search once stdout has failed.
 */
#include "cli/GrepPrinter.h"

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

GrepPrinter::GrepPrinter(ConsoleStreams& streams, ConsoleChoices choices, const SearchRequest& request,
                         GrepChoices grep)
    : ConsolePrinter(streams, choices),
      options_(request.Options),
      context_(!request.Options.FileNameOnly && (request.ContextBefore > 0 || request.ContextAfter > 0)),
      inverted_(request.InvertMatch),
      finder_(SearchTermsOf(request), request.Options),
      grep_(grep) {}

// With -l the path alone; the count (-c) comes at the file's end.
Verdict GrepPrinter::FileBegins(const EventPath& file) {
  if (!options_.FileNameOnly) return Verdict::GoOn;
  PrintPath(file.Bytes);
  // The length is given because a view built from the literal alone would end at the NUL and be
  // empty.
  streams_.Emit(grep_.NullAfterPath ? std::string_view("\0", 1) : "\n");
  streams_.EndLine();
  return Written();
}

Verdict GrepPrinter::FileEnds(const EventPath& file, std::int64_t matches) {
  PrintCount(file.Bytes, matches);
  return Written();
}

// The count of what matched before the failure, then the error.
Verdict GrepPrinter::FileFailed(const EventPath& file, const FileError& error) {
  // A file that failed before its first match gets no count line, only the error.
  if (error.Matches > 0) PrintCount(file.Bytes, error.Matches);
  return ConsolePrinter::FileFailed(file, error);
}

// With -l the heading already named the file.
void GrepPrinter::PrintCount(std::string_view path, std::int64_t matches) {
  if (!grep_.Count || options_.FileNameOnly) return;
  PrintPath(path);
  if (grep_.NullAfterPath) streams_.Emit(std::string_view("\0", 1));
  else PrintSeparator(":");
  streams_.Emit(std::to_string(matches));
  streams_.Emit("\n");
  streams_.EndLine();
}

void GrepPrinter::PrintPath(std::string_view path) {
  if (grep_.Color) streams_.Emit(PathColor);
  streams_.Emit(path);
  if (grep_.Color) streams_.Emit(ColorEnd);
}

void GrepPrinter::PrintSeparator(std::string_view separator) {
  if (grep_.Color) streams_.Emit(SeparatorColor);
  streams_.Emit(separator);
  if (grep_.Color) streams_.Emit(ColorEnd);
}

Verdict GrepPrinter::ContextBreak(const EventPath&) {
  if (!grep_.Count) PrintBreak();
  return Written();
}

// A matching line after ':', a context line after '-'. As grep does, a file's
// first group stands apart from the last file's lines.
Verdict GrepPrinter::Piece(const EventPath& file, const LinePiece& piece) {
  if (grep_.Count) return Verdict::GoOn;
  // Breaks inside a file arrive as ContextBreak events; this one covers the change of file. An
  // empty lastPath_ means no line has been printed yet, so the output does not open with "--".
  if (context_ && file.Bytes != lastPath_) {
    if (!lastPath_.empty()) PrintBreak();
    lastPath_ = file.Bytes;
  }
  const bool match = piece.Kind == PieceKind::Match;
  const std::string_view separator = match ? ":" : "-";
  PrintPath(file.Bytes);
  if (grep_.NullAfterPath) streams_.Emit(std::string_view("\0", 1));
  else PrintSeparator(separator);
  if (options_.LineNumbers) {
    if (grep_.Color) streams_.Emit(NumberColor);
    streams_.Emit(std::to_string(piece.LineNumber));
    if (grep_.Color) streams_.Emit(ColorEnd);
    PrintSeparator(separator);
  }
  // With an inverted search the listed lines are those without a match, so looking for hits in
  // them would be wasted work.
  if (match && !inverted_) PrintText(piece.Bytes);
  else streams_.Emit(piece.Bytes);
  streams_.Emit("\n");
  streams_.EndLine();
  return Written();
}

void GrepPrinter::PrintBreak() {
  PrintSeparator("--");
  streams_.Emit("\n");
  streams_.EndLine();
}

// The text, with each run of overlapping occurrences of the strings coloured.
void GrepPrinter::PrintText(std::string_view text) {
  if (!grep_.Color) {
    streams_.Emit(text);
    return;
  }
  // Everything before done has been written; the text between done and the next run goes out
  // uncoloured.
  std::size_t done = 0;
  const auto hits = finder_.Find(text);
  for (std::size_t i = 0; i < hits.size();) {
    const std::size_t start = std::max(hits[i].Start, done);
    std::size_t end = hits[i].End;
    // Joins hits that overlap or touch, which relies on their being ordered by Start. Hits 2-5,
    // 4-8 and 8-9 become one run 2-9, coloured once. Taking the larger end matters when a short
    // hit lies inside a longer one: 2-9 followed by 3-5 must still end at 9.
    for (++i; i < hits.size() && hits[i].Start <= end; ++i) end = std::max(end, hits[i].End);
    // An empty run would put colour codes around nothing; done stays as it is, so no text is lost.
    if (end <= start) continue;
    streams_.Emit(text.substr(done, start - done));
    streams_.Emit(HitColor);
    streams_.Emit(text.substr(start, end - start));
    streams_.Emit(ColorEnd);
    done = end;
  }
  // Writes what follows the last run, or the whole text when there were no hits.
  streams_.Emit(text.substr(done));
}

}  // namespace trovask
