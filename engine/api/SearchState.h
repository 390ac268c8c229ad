// What a search run counts and records, kept by its caller: the window keeps
// one across its runs, the console tool one for its single run.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/text/Text.h"

namespace trovask {

constexpr std::size_t PathBufferSize = 40000;   // characters, terminator included
constexpr std::size_t PieceLimit = 100000;      // characters read as one line at most

struct SearchState {
  // Per-run buffers. The two paths grow past PathBufferSize instead of failing.
  Text FolderPath;
  Text FileMask;

  // 64-bit so that a file of billions of short lines cannot overflow them.
  std::int64_t MatchingLines = 0;
  std::int64_t MatchingFiles = 0;
  std::int64_t LongestLine = 0;

  bool StopRequested = false;
  bool OutputFailed = false;  // cleared only by the window, together with the pane
  bool LineCut = false;
  bool ShowLongest = false;   // from "-data"; never touched by a run
};

}  // namespace trovask
