// How many threads one search uses at most, the engine's own among them:
// past this many, the engine's thread, which lists everything in order, is
// the bottleneck, and more threads only hold more memory.
#pragma once

namespace trovask {

inline constexpr unsigned MostSearchThreads = 16;

}  // namespace trovask
