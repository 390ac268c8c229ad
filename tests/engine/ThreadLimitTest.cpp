// How many threads a search runs on.
#include <gtest/gtest.h>

#if defined(__linux__)
#include <sched.h>
#endif

#if defined(__unix__)
#include <sys/resource.h>
#endif

#include <algorithm>

#include "engine/threads/ThreadLimit.h"

namespace trovask {
namespace {

TEST(ThreadLimit, ThreadCountFollowsTheRequestOrTheCoresUpToTheLimit) {
  EXPECT_EQ(SearchThreadCount(3), 3u);
  EXPECT_EQ(SearchThreadCount(1), 1u);
  EXPECT_EQ(SearchThreadCount(MostSearchThreads), MostSearchThreads);
  EXPECT_EQ(SearchThreadCount(MostSearchThreads + 1), MostSearchThreads);
  EXPECT_EQ(SearchThreadCount(0), std::min(UsableCores(), MostSearchThreads));
}

#if defined(__linux__)
// A search started under taskset, or in a container held to a few cores,
// starts a thread per core it may use, not per core of the machine.
TEST(ThreadLimit, DefaultThreadsAreTheCoresThisThreadMayRunOn) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  int first = 0;
  while (!CPU_ISSET(first, &all)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const unsigned held = SearchThreadCount(0);
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(held, 1u);
  EXPECT_EQ(UsableCores(), static_cast<unsigned>(CPU_COUNT(&all)));
}
#endif

#if defined(__unix__)  // Windows has no limit on open files to lower
// Each thread holds a few files open at once: under a low limit on open
// files, fewer threads search, and never fewer than one.
TEST(ThreadLimit, TheLimitOnOpenFilesHoldsTheThreadCount) {
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  const struct {
    rlim_t Limit;
    unsigned Threads;
  } cases[] = {{5, 1}, {12, 1}, {16, 2}, {32, 6}, {1024, MostSearchThreads}};
  for (const auto& c : cases) {
    if (c.Limit > saved.rlim_max) continue;
    rlimit lowered = saved;
    lowered.rlim_cur = c.Limit;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    const unsigned threads = SearchThreadCount(MostSearchThreads);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_EQ(threads, c.Threads) << "limit " << c.Limit;
  }
}
#endif

}  // namespace
}  // namespace trovask
