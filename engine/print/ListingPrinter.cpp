/*
 * Turns the events of a search into rows of a listing and, for failures, into boxes the user
 * answers. An event that adds a row pairs the shown text with a Fact holding the same news as
 * data, and hands both to the sink. Handlers that return a Verdict let the search know whether to
 * go on. What must outlast one event, such as a requested stop, is kept in state_. RunEnds comes
 * last, since the summary, the warnings and the final status are made from the finished totals.
 */
#include "engine/print/ListingPrinter.h"

#include <cerrno>

#include "engine/api/ListingLimit.h"

namespace trovask {

namespace {

constexpr char16_t WarningRow[] =
    u"! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! !";
constexpr char16_t ClosingRule[] = u"____________________________________________________\n";

Fact FactOf(FactKind kind, std::string_view path) {
  Fact fact(kind);
  fact.Path = path;
  return fact;
}

}  // namespace

ListingPrinter::ListingPrinter(ResultSink& sink, SearchState& state, const SearchOptions& options)
    : sink_(sink), state_(state), options_(options) {}

Verdict ListingPrinter::FolderShown(const EventPath& folder) {
  state_.FolderPath = FolderStatusText(folder);
  sink_.SetStatusText(state_.FolderPath);
  return Verdict::GoOn;
}

// Events are pumped before the verdict is taken, so that it can reflect what they changed.
Verdict ListingPrinter::Pulse() {
  sink_.PumpEvents();
  return Asked();
}

Verdict ListingPrinter::FileBegins(const EventPath& file) {
  // With FileNameOnly the path stands alone as the result; otherwise "a.txt" becomes "a.txt:\n" to
  // head the lines that follow.
  Text heading = ShownHeadingPath(file);
  if (!options_.FileNameOnly) heading += u":\n";
  sink_.AddListed(FactOf(FactKind::Heading, file.Bytes), heading);
  return Listed();
}

// A matching line as "00016: TEXT", a context line as "00016- TEXT" (or the
// text alone without Line Numbers).
Verdict ListingPrinter::Piece(const EventPath& file, const LinePiece& piece) {
  char prefix[ZeroPaddedRoom + 2];
  std::size_t prefixSize = 0;
  const bool match = piece.Kind == PieceKind::Match;
  if (options_.LineNumbers) {
    prefixSize = WriteZeroPadded(piece.LineNumber, 5, prefix);
    prefix[prefixSize++] = match ? ':' : '-';
    prefix[prefixSize++] = ' ';
  }
  Fact fact = FactOf(match ? FactKind::Match : FactKind::Context, file.Bytes);
  // The line's bytes go without the prefix, and the number is set even when Line Numbers is off
  // and the prefix is empty.
  fact.Bytes = piece.Bytes;
  fact.LineNumber = piece.LineNumber;
  sink_.AddListedLine(fact, std::string_view(prefix, prefixSize));
  return Listed();
}

Verdict ListingPrinter::ContextBreak(const EventPath& file) {
  Text listed(u"--");
  sink_.AddListed(FactOf(FactKind::ContextBreak, file.Bytes), listed);
  return Listed();
}

// The empty line after a file's lines.
Verdict ListingPrinter::FileEnds(const EventPath&, std::int64_t) {
  if (!options_.FileNameOnly) AddLine(FactKind::Separator, Text());
  return Listed();
}

// A file that cannot be opened, read or closed is reported, and the scan
// goes on with the folder's next file.
Verdict ListingPrinter::FileFailed(const EventPath& file, const FileError& error) {
  // A failed open leaves the progress display as it is; other failures clear it before the box
  // appears.
  if (error.Failure != FileFailure::Open) sink_.SetProgressState(ProgressState::None);
  Fact fact = FactOf(FactKind::FileError, file.Bytes);
  fact.Error = error.Error;
  return ListAndAsk(fact, FileFailedMessage(file, error.Failure), FileFailedCaption(error.Failure));
}

// Listed and asked as a read error is (the taskbar's progress cleared before
// the box); the file's search goes on.
Verdict ListingPrinter::LineUndecided(const EventPath& file, std::int64_t lineNumber) {
  sink_.SetProgressState(ProgressState::None);
  Fact fact = FactOf(FactKind::FileError, file.Bytes);
  fact.LineNumber = lineNumber;
  return ListAndAsk(fact, LineUndecidedMessage(file, lineNumber), LineUndecidedCaption);
}

Verdict ListingPrinter::NoFileFound(const EventPath& path) {
  Fact fact = FactOf(FactKind::NoFileFound, path.Bytes);
  // The event brings no error code of its own, so one is set here.
  fact.Error = ENOENT;
  return ListAndAsk(fact, NoFileFoundMessage(path), NoFileFoundCaption);
}

Verdict ListingPrinter::FolderFailed(const EventPath& folder, int error) {
  Fact fact = FactOf(FactKind::FolderError, folder.Bytes);
  fact.Error = error;
  return ListAndAsk(fact, FolderFailedMessage(folder), FolderFailedCaption);
}

// The row is listed before the box opens. Cancel only ever sets StopRequested, and OK does not
// clear a stop requested earlier. The verdict is taken last, after the answer is recorded.
Verdict ListingPrinter::ListAndAsk(const Fact& fact, Text message, const Text& caption) {
  sink_.AddListed(fact, message);  // the message as the listing may have cut it is the one shown
  if (sink_.AskOkCancel(message, caption) == DialogAnswer::Cancel) state_.StopRequested = true;
  return Asked();
}

// The text is taken by value because the sink may cut what it is given; the caller's own, such as
// the summary RunEnds still needs for the status, stays whole.
void ListingPrinter::AddLine(FactKind kind, Text text) { sink_.AddListed(Fact(kind), text); }

// An empty row, then the text between two warning rows: with two lines in More, the block has
// seven rows.
void ListingPrinter::AddWarningBlock(const RunWarning& warning) {
  AddLine(FactKind::Warning, Text());
  AddLine(FactKind::Warning, WarningRow);
  AddLine(FactKind::Warning, warning.First);
  AddLine(FactKind::Warning, warning.Second);
  for (const Text& line : warning.More) AddLine(FactKind::Warning, line);
  AddLine(FactKind::Warning, WarningRow);
}

void ListingPrinter::FileSearched(const RunTotals& soFar) {
  sink_.CountsSoFar({soFar.FilesSearched, soFar.MatchingLines, soFar.MatchingFiles});
}

void ListingPrinter::RunEnds(const RunTotals& totals) {
  FileSearched(totals);
  // These copies must precede Summary and FinalStatus, which read state_ and not the totals.
  state_.MatchingLines = totals.MatchingLines;
  state_.MatchingFiles = totals.MatchingFiles;
  state_.LongestLine = totals.LongestLine;
  // Only ever set here, so a stop requested through a box survives totals that report no
  // interruption.
  if (totals.Interrupted) state_.StopRequested = true;
  const Text summary = Summary();
  // FileEnds adds no empty rows in this mode, so one is needed to set the summary apart from the
  // names.
  if (options_.FileNameOnly) AddLine(FactKind::Separator, Text());
  AddLine(FactKind::Summary, summary);
  // Noted before Warnings is called, so that the cut can count in what it returns.
  if (state_.LineCut) warnings_.LineCut();
  for (const RunWarning& warning : warnings_.Warnings(totals)) AddWarningBlock(warning);
  AddLine(FactKind::Rule, ClosingRule);
  status_ = FinalStatus(summary);
}

Text ListingPrinter::Summary() const {
  return SummaryText(state_.MatchingLines, state_.MatchingFiles, state_.StopRequested);
}

// The first case that holds wins: a request for the longest line hides both limit messages, and an
// overlong input line hides the note about cut rows. A longest line of exactly PieceLimit already
// counts as overlong; one less does not.
Text ListingPrinter::FinalStatus(const Text& summary) const {
  if (state_.ShowLongest) return Format(u"Longest string found = %d characters", state_.LongestLine);
  if (state_.LongestLine >= static_cast<std::int64_t>(PieceLimit)) {
    return Format(u"LONGEST INPUT LINE EXCEEDED BUFFER SIZE (%d CHARACTERS) - LISTED RESULTS MAY BE INCOMPLETE",
                  static_cast<std::int64_t>(PieceLimit));
  }
  if (state_.LineCut) {
    return Format(u"LONGEST LISTED LINE LIMITED TO %d CHARACTERS - EACH LISTED LINE MAY NOT DISPLAY ALL STRINGS",
                  ListedLimitShown);
  }
  return summary;
}

}  // namespace trovask
