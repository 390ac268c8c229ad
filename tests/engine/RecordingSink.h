// A sink that records every call as one line of text, for comparison with an
// expected transcript.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/api/ResultSink.h"
#include "engine/run/SearchRun.h"

namespace trovask::testing {

class RecordingSink : public ResultSink {
 public:
  explicit RecordingSink(SearchState& state) : state_(state) {}

  void AddResultLine(Text& text) override {
    CutToListingLimit(text, state_);
    calls.push_back("line " + ToUtf8(text));
    lines.push_back(ToUtf8(text));
    if (lines.size() > failFrom) state_.OutputFailed = true;  // this append failed
  }
  void SetStatusText(const Text& text) override { calls.push_back("status " + ToUtf8(text)); }
  void PumpEvents() override {
    calls.push_back("pump");
    if (onPump) onPump();
  }
  DialogAnswer AskOkCancel(const Text& message, const Text& caption) override {
    const DialogAnswer answer = answers.empty() ? DialogAnswer::Ok : answers.front();
    if (!answers.empty()) answers.pop_front();
    calls.push_back("ask " + ToUtf8(caption) + ": " + ToUtf8(message) +
                    (answer == DialogAnswer::Ok ? " -> OK" : " -> Cancel"));
    return answer;
  }
  bool StopAsked() const override { return stopAsked; }
  void SetProgressState(ProgressState state) override {
    calls.push_back(state == ProgressState::None ? "progress None" : "progress Indeterminate");
  }

  // Only the calls that start with the given word.
  std::vector<std::string> Calls(const std::string& kind) const {
    std::vector<std::string> out;
    for (const auto& c : calls) {
      if (c.rfind(kind, 0) == 0) out.push_back(c);
    }
    return out;
  }

  std::vector<std::string> calls;
  std::vector<std::string> lines;
  std::deque<DialogAnswer> answers;  // answers to the boxes, in order; OK when empty
  std::function<void()> onPump;
  std::atomic<bool> stopAsked{false};  // the user's Stop, as the engine's threads see it
  std::size_t failFrom = static_cast<std::size_t>(-1);  // appends from this index on fail

 private:
  SearchState& state_;
};

// The lines a search lists.
inline std::vector<std::string> ListedLines(const SearchRequest& request, FileSystem& files) {
  SearchState state;
  RecordingSink sink(state);
  RunSearch(request, state, sink, files);
  return sink.lines;
}

}  // namespace trovask::testing
