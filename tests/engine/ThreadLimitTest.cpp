// How many threads a search runs on.
#include <gtest/gtest.h>

#if defined(__linux__)
#include <sched.h>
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

}  // namespace
}  // namespace trovask
