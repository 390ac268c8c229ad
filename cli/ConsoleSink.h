// The console's sinks: what is found goes to stdout, errors and status texts
// to stderr. ConsoleSink itself prints the window's listing; GrepSink and
// JsonSink print the engine's facts instead.
#pragma once

#include <string>
#include <string_view>

#include "cli/Output.h"
#include "engine/api/ResultSink.h"

namespace trovask {

struct ConsoleChoices {
  bool CancelOnError = false;
  bool Verbose = false;
  bool Count = false;  // -c: the listing prints its closing lines and errors only
};

class ConsoleSink : public ResultSink {
 public:
  ConsoleSink(SearchState& state, Output& out, Output& err, ConsoleChoices choices)
      : state_(state), out_(out), choices_(choices), err_(err) {}

  void AddResultLine(Text& text) override;
  void AddListed(const Fact& fact, Text& text) override;
  LineText LinesListedFrom() const override { return LineText::PlainBytes; }
  void SetStatusText(const Text& text) override;
  void PumpEvents() override;
  DialogAnswer AskOkCancel(const Text& message, const Text& caption) override;
  void SetProgressState(ProgressState) override {}
  bool StopAsked() const override;

  bool ErrorShown() const { return errorShown_; }
  // Flushes stdout; false, with the write error reported, when any write failed.
  bool Finish();

 protected:
  // Shows an error box's text; the listing shows it on stderr with its reason.
  virtual void ShowError(const Text& message, const Text& caption);
  // For the facts' printers: "trovask-cli: PATH: REASON" on stderr, or
  // "trovask-cli: MESSAGE" when the reason is not known.
  void ReportFileError(const Fact& fact);

  // Writes to stdout; a failed write sets OutputFailed, which ends the search.
  void Emit(std::string_view bytes);
  void EndLine();
  void WriteErrorLine(std::string_view line);

  SearchState& state_;
  Output& out_;

 private:
  void CheckOutput();
  // A plain line: its prefix and then its bytes, cut as any listed text.
  void ListPlainLine(std::string_view prefix, std::string_view bytes);

 protected:
  ConsoleChoices choices_;

 private:
  Output& err_;
  bool errorShown_ = false;
  bool failureReported_ = false;
  int lastFileError_ = 0;
  std::string line_;  // the listed line being written, its room kept from line to line
};

// -q: nothing on stdout, errors on stderr as "trovask-cli: PATH: REASON",
// and the search ended at the first match.
class QuietSink : public ConsoleSink {
 public:
  using ConsoleSink::ConsoleSink;

  void AddResultLine(Text&) override {}
  void AddListed(const Fact& fact, Text& text) override;
  LineText LinesListedFrom() const override { return LineText::None; }

 protected:
  void ShowError(const Text&, const Text&) override {}  // already reported with its fact
};

// The system's message for an errno value.
std::string_view Reason(int error);
// "trovask-cli: write error: REASON" and a line feed, for a failed write to stdout.
std::string WriteErrorText(int error);

// Ctrl-C, SIGTERM and SIGHUP: the first asks the search to stop (see
// StopAsked), which ends it within one read; the second ends the process at
// once with 128 + its number. Installed with SA_RESTART, so that system
// calls go on where they can.
void InstallInterruptHandler();
// The signal that asked the search to stop, 0 when none did.
int InterruptingSignal();

}  // namespace trovask
