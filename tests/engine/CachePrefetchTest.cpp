#include "engine/posix/CachePrefetch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>

#include "PageCache.h"
#include "TempTree.h"

namespace trovask::testing {
namespace {

bool AllTaken(const CachePrefetch& prefetch, std::size_t hints) {
  for (int i = 0; i < 500 && prefetch.HintsTaken() < hints; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return prefetch.HintsTaken() == hints;
}

void Miss(CachePrefetch& prefetch, std::size_t times) {
  for (std::size_t i = 0; i < times; ++i) prefetch.NoteRead(true);
}

// Until enough reads miss, and again once a new search starts, hints cost
// nothing and nothing is read ahead; a few misses among many reads found in
// the cache leave it warm.
TEST(CachePrefetch, WarmCacheDropsEveryHint) {
  TempTree tree;
  const std::string path = tree.File("a.txt", "alpha\n");
  CachePrefetch prefetch;
  for (int i = 0; i < 3; ++i) prefetch.Hint(path);
  EXPECT_FALSE(prefetch.Cold());
  for (int i = 0; i < 100; ++i) {
    prefetch.NoteRead(false);
    if (i % 10 == 0) prefetch.NoteRead(true);
  }
  EXPECT_FALSE(prefetch.Cold());
  Miss(prefetch, CachePrefetch::LeastMisses - 1);
  EXPECT_FALSE(prefetch.Cold());
  prefetch.Reset();
  Miss(prefetch, CachePrefetch::LeastMisses - 1);
  EXPECT_FALSE(prefetch.Cold());
  Miss(prefetch, 1);
  EXPECT_TRUE(prefetch.Cold());
  prefetch.Reset();
  EXPECT_FALSE(prefetch.Cold());
  prefetch.Hint(path);
  EXPECT_EQ(prefetch.HintsTaken(), 0u);
}

// After a miss, each hinted file is opened and its first part read in; a
// FIFO (which a blocking open would wait on for ever), a folder and a
// missing file are passed over.
TEST(CachePrefetch, AfterAMissHintedFilesComeIntoTheCache) {
  TempTree tree;
  const std::string cold = tree.File("cold.txt", std::string(100000, 'x') + "\n");
  DropPages(cold);
  const std::string fifo = tree.Path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  {
    CachePrefetch prefetch;
    Miss(prefetch, CachePrefetch::LeastMisses);
    ASSERT_TRUE(prefetch.Cold());
    for (const std::string& path : {fifo, tree.Folder("sub"), tree.Path("missing.txt"), cold}) prefetch.Hint(path);
    // Folders to be listed: a FIFO or a file in a folder's place, or none, is passed over too.
    for (const std::string& path : {tree.Path() + "/", fifo, cold, tree.Path("missing/")}) prefetch.HintFolder(path);
    EXPECT_TRUE(AllTaken(prefetch, 8));
    EXPECT_TRUE(FirstPageComesIn(cold));
  }  // ends with its threads idle
}

}  // namespace
}  // namespace trovask::testing
