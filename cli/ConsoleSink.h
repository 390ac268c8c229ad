// The console's sink: listed texts to stdout, boxes and status to stderr.
#pragma once

#include <cstdio>

#include "engine/ResultSink.h"

namespace trovask {

class ConsoleSink : public ResultSink {
 public:
  ConsoleSink(SearchState& state, std::FILE* out, std::FILE* err, bool cancelOnError, bool verbose)
      : state_(state), out_(out), err_(err), cancelOnError_(cancelOnError), verbose_(verbose) {}

  void AddResultLine(Text& text) override;
  void SetStatusText(const Text& text) override;
  void PumpEvents() override;
  DialogAnswer AskOkCancel(const Text& message, const Text& caption) override;
  void SetProgressState(ProgressState) override {}

  bool ErrorShown() const { return errorShown_; }

 private:
  SearchState& state_;
  std::FILE* out_;
  std::FILE* err_;
  bool cancelOnError_;
  bool verbose_;
  bool errorShown_ = false;
};

// Ctrl-C: the first sets a flag that PumpEvents turns into StopRequested;
// the second ends the process.
void InstallInterruptHandler();

}  // namespace trovask
