/*
 * Settles a search's thread count as the smaller of two figures: the threads asked for, or else
 * the usable cores, and what the soft limit on open files leaves room for.
 */
#include "engine/threads/ThreadLimit.h"

#if defined(__linux__)
#include <sched.h>
#endif
#if defined(__unix__)
#include <sys/resource.h>
#endif

#include <algorithm>
#include <thread>

namespace trovask {

unsigned UsableCores() {
#if defined(__linux__)
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) == 0) return std::max(CPU_COUNT(&cores), 1);
#endif
  // On Linux reached only when the affinity call fails; hardware_concurrency may give 0 for
  // unknown.
  return std::max(std::thread::hardware_concurrency(), 1u);
}

unsigned ThreadsTheOpenFileLimitAllows() {
#if defined(__unix__)
  constexpr rlim_t KeptForTheProgram = 8;  // standard streams, the settings, a terminal, ...
  constexpr rlim_t HeldByAThread = 4;      // a file, its folder's handle, a listing, a long path's step
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    // rlim_t is unsigned, so a limit below 8 would wrap in the subtraction.
    if (limit.rlim_cur <= KeptForTheProgram + HeldByAThread) return 1;
    // A limit of 40 gives (40 - 8) / 4 = 8 threads; capping before the cast keeps a huge limit
    // from being truncated.
    return static_cast<unsigned>(std::min<rlim_t>((limit.rlim_cur - KeptForTheProgram) / HeldByAThread, MostSearchThreads));
  }
#endif
  return MostSearchThreads;
}

unsigned ThreadsAsked(unsigned requested) {
  return std::clamp(requested != 0 ? requested : UsableCores(), 1u, MostSearchThreads);
}

unsigned SearchThreadCount(unsigned requested) {
  return std::min(ThreadsAsked(requested), ThreadsTheOpenFileLimitAllows());
}

}  // namespace trovask
