// A console search's stdout and stderr: what is found goes to stdout,
// errors and status texts to stderr, and a failed write to stdout is
// reported once, as "trovask-cli: write error: REASON".
#pragma once

#include <string>
#include <string_view>

#include "cli/Output.h"

namespace trovask {

class ConsoleStreams {
 public:
  ConsoleStreams(Output& out, Output& err) : out_(out), err_(err) {}

  // Writes to stdout; after a failed write nothing more goes out.
  void Emit(std::string_view bytes);
  // After a line's last byte.
  void EndLine();
  // What stands on stdout goes out before the error line that follows it.
  void WriteErrorLine(std::string_view line);
  // "trovask-cli: PATH: REASON" on stderr, or "trovask-cli: MESSAGE" when
  // the reason is not known (error 0).
  void ReportError(std::string_view path, int error, std::string_view message);
  // "trovask-cli: PATH: REASON".
  void ReportError(std::string_view path, std::string_view reason);
  bool Failed() const { return out_.Failed(); }
  // The user's stop ended a write to stdout that waited for its reader.
  bool Cancelled() const { return out_.Cancelled(); }
  // Flushes stdout; false, with the write error reported, when any write
  // failed (a write the user's stop ended is not reported).
  bool Finish();

 private:
  void CheckOutput();

  Output& out_;
  Output& err_;
  bool failureReported_ = false;
};

// What the console's printers and its listing share of the user's choices.
struct ConsoleChoices {
  bool CancelOnError = false;
  bool Verbose = false;
  bool Count = false;  // -c
  // The listing goes to a terminal: control characters in its lines are
  // shown as "?", as its headings show them, so that no file can drive it.
  bool MarkControls = false;
};

// The bytes, with each control byte (below 0x20, and 0x7F) written as \xHH.
void AppendEscaped(std::string_view bytes, std::string& out);
// The system's message for an errno value.
std::string_view Reason(int error);
// "trovask-cli: write error: REASON" and a line feed, for a failed write to stdout.
std::string WriteErrorText(int error);

}  // namespace trovask
