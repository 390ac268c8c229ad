// How many threads one search uses at most, the engine's own among them:
// past this many, the engine's thread, which lists everything in order, is
// the bottleneck, and more threads only hold more memory.
#pragma once

namespace trovask {

inline constexpr unsigned MostSearchThreads = 16;

// The cores this thread may run on (its affinity, where the system has one:
// a search started under taskset or in a limited container counts only
// those), at least 1.
unsigned UsableCores();

}  // namespace trovask
