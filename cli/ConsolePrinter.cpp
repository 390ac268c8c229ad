/*
 * Turns the search's error and status events into lines on stderr and into the verdict that lets
 * the run go on or ends it. An error goes first to PrintError, where a derived printer can show it
 * in its own output, then to the streams, and last to CountError, which records it and picks the
 * verdict. Once set, cancelled_ is not cleared, so later errors answer Stop as well.
 */
#include "cli/ConsolePrinter.h"

#include <cerrno>

#include "cli/Interrupt.h"
#include "engine/print/ListingTexts.h"

namespace trovask {

std::string WholeMessage(const Text& message) {
  // Without a line feed, find gives npos and substr takes the whole message; otherwise everything
  // from the first line feed on is dropped.
  return ToUtf8(std::u16string_view(message).substr(0, message.find(u'\n')));
}

Verdict ConsolePrinter::FolderShown(const EventPath& folder) {
  if (!choices_.Verbose) return Verdict::GoOn;
  std::string line = ToUtf8(FolderStatusText(folder));
  line += '\n';
  streams_.WriteErrorLine(line);
  return Written();
}

Verdict ConsolePrinter::FileFailed(const EventPath& file, const FileError& error) {
  return ReportError(file, error.Error, FileFailedMessage(file, error.Failure));
}

// "trovask-cli: PATH:LINE: reason"; the printer's own output shows the listing's message.
Verdict ConsolePrinter::LineUndecided(const EventPath& file, std::int64_t lineNumber) {
  PrintError(file, 0, LineUndecidedMessage(file, lineNumber));
  std::string where(file.Bytes);
  where += ':';
  where += std::to_string(lineNumber);
  streams_.ReportError(where, LineUndecidedReason);
  return CountError();
}

Verdict ConsolePrinter::NoFileFound(const EventPath& path) {
  return ReportError(path, ENOENT, NoFileFoundMessage(path));
}

Verdict ConsolePrinter::FolderFailed(const EventPath& folder, int error) {
  return ReportError(folder, error, FolderFailedMessage(folder));
}

bool ConsolePrinter::StopAsked() const { return StopAskedBySignal(); }

Verdict ConsolePrinter::ReportError(const EventPath& path, int error, const Text& message) {
  PrintError(path, error, message);
  streams_.ReportError(path.Bytes, error, WholeMessage(message));
  return CountError();
}

Verdict ConsolePrinter::CountError() {
  errorShown_ = true;
  if (choices_.CancelOnError) cancelled_ = true;
  // A failed stdout stops the run here even when CancelOnError is off.
  return cancelled_ || streams_.Failed() ? Verdict::Stop : Verdict::GoOn;
}

}  // namespace trovask
