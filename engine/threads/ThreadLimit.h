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

// How many threads the limit on open files (RLIMIT_NOFILE) leaves room for:
// each searching thread holds a few descriptors at once (the file it reads,
// its folder's handle, a folder being listed), and a few stay for the
// program's own; at least 1.
unsigned ThreadsTheOpenFileLimitAllows();

// How many threads a run asked for `requested` (0: one per usable core)
// would search on, at most MostSearchThreads, before the limit on open files.
unsigned ThreadsAsked(unsigned requested);

// How many threads search in a run asked for `requested` (0: one per usable
// core), the caller's own among them: ThreadsAsked, as far as the limit on
// open files allows.
unsigned SearchThreadCount(unsigned requested);

}  // namespace trovask
