// Whole searches on the real file system, recorded call by call.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "RecordingSink.h"
#include "engine/file/FileSystem.h"
#include "engine/api/SearchRequest.h"
#include "engine/api/SearchState.h"

namespace trovask::testing {

struct RealRun {
  std::vector<std::string> Calls;  // as RecordingSink writes them
  std::vector<std::string> Lines;  // the listed lines, closing lines included
  std::string Status;
  std::int64_t MatchingLines = 0;
  std::int64_t MatchingFiles = 0;
  std::int64_t LongestLine = 0;

  std::vector<std::string> Only(const std::string& kind) const;  // calls of one kind
  // The whole run as one text, a line per call, for handing out of a child.
  std::string Transcript() const;
};

// Runs one search on the given file system (by default the real one, as the
// programs search it, behind HintedFileSystem);
// onPump runs at every PumpEvents. The longest line is measured exactly
// only when it is shown (showLongest, as "-data" asks).
RealRun SearchFiles(const std::string& path, const std::string& file, const std::string& strings,
                    SearchOptions options, FileSystem* files = nullptr,
                    std::function<void()> onPump = {}, bool showLongest = false);

// The path as the program shows it on a file system that keeps case:
// as it is, control characters as "?".
std::string Shown(std::string path);

// How many file handles the process holds open now.
int OpenHandleCount();

}  // namespace trovask::testing
