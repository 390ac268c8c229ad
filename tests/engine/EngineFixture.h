// Runs whole searches against the in-memory file system and records them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RecordingSink.h"
#include "support/MemoryFileSystem.h"
#include "engine/run/SearchRun.h"

namespace trovask::testing {

struct RunResult {
  std::vector<std::string> calls;
  std::vector<std::string> lines;
  std::string status;
};

class EngineTest : public ::testing::Test {
 protected:
  RunResult Search(const char16_t* path, const char16_t* file, const char16_t* strings) {
    SearchRequest request{path, file, strings, options};
    request.Threads = threads;
    request.ContextBefore = contextBefore;
    request.ContextAfter = contextAfter;
    request.InvertMatch = invertMatch;
    request.MaxCount = maxCount;
    const Text status = RunSearch(request, state, sink, fs);
    EXPECT_EQ(fs.OpenFiles(), 0) << "a file was left open";
    return {sink.calls, sink.lines, ToUtf8(status)};
  }

  // The listed lines before the summary and closing lines.
  std::vector<std::string> Listing() const {
    std::vector<std::string> out;
    for (const auto& l : sink.lines) {
      if (l.find(" Matching Lines in ") != std::string::npos) break;
      out.push_back(l);
    }
    return out;
  }

  MemoryFileSystem fs;
  SearchState state;
  RecordingSink sink{state};
  SearchOptions options;
  // 0: one thread per core. 1 where a test looks at what the walk opens and
  // lists, which read-ahead does sooner and in another order.
  unsigned threads = 0;
  int contextBefore = 0, contextAfter = 0;
  bool invertMatch = false;
  std::int64_t maxCount = 0;
};

inline const std::string ClosingRule = "____________________________________________________\n";

}  // namespace trovask::testing
