// How many threads one search uses at most, the caller's own among them:
// past this many, reading is bound by the device or the kernel's copy, and
// more threads only hold more memory.
#pragma once

namespace trovask {

inline constexpr unsigned MostSearchThreads = 16;

// The cores this thread may run on (its affinity, where the system has one:
// a search started under taskset or in a limited container counts only
// those), at least 1.
unsigned UsableCores();

// How many threads search in a run asked for `requested` (0: one per usable
// core), the caller's own among them, at most MostSearchThreads.
unsigned SearchThreadCount(unsigned requested);

}  // namespace trovask
