// The console's listing format: the window's listing, line by line, on
// stdout; error boxes and, with -v, status texts on stderr.
#pragma once

#include <string>
#include <string_view>

#include "cli/ConsoleStreams.h"
#include "engine/api/ResultSink.h"

namespace trovask {

class ConsoleSink : public ResultSink {
 public:
  ConsoleSink(SearchState& state, ConsoleStreams& streams, ConsoleChoices choices)
      : state_(state), streams_(streams), choices_(choices) {}

  void AddResultLine(Text& text) override;
  void AddListed(const Fact& fact, Text& text) override;
  void AddListedLine(const Fact& fact, std::string_view prefix) override;
  void SetStatusText(const Text& text) override;
  void PumpEvents() override;
  // Shows the box's text on stderr with the error's reason.
  DialogAnswer AskOkCancel(const Text& message, const Text& caption) override;
  void SetProgressState(ProgressState) override {}
  bool StopAsked() const override;

  bool ErrorShown() const { return errorShown_; }

 private:
  // Writes a listed line; a failed write sets OutputFailed, which ends the search.
  void WriteLine();
  void NoteFailure();

  SearchState& state_;
  ConsoleStreams& streams_;
  ConsoleChoices choices_;
  bool errorShown_ = false;
  int lastFileError_ = 0;
  std::string line_;  // the listed line being written, its room kept from line to line
};

}  // namespace trovask
