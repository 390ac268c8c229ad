#include "engine/threads/ThreadLimit.h"

#if defined(__linux__)
#include <sched.h>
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
  return std::max(std::thread::hardware_concurrency(), 1u);
}

unsigned SearchThreadCount(unsigned requested) {
  const unsigned asked = requested != 0 ? requested : UsableCores();
  return std::clamp(asked, 1u, MostSearchThreads);
}

}  // namespace trovask
