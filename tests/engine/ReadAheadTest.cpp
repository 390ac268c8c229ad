// The workers that search files ahead of the walk: findings come back per
// file in submission order, read-ahead stays within its bounds, and a file
// no longer wanted, or the end of a run, stops its worker.
#include <gtest/gtest.h>

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "engine/ReadAhead.h"
#include "engine/ThreadLimit.h"

namespace trovask {
namespace {

// Which thread opened and which searched each file, and a file that waits for another.
struct Searches {
  std::mutex Mutex;
  std::condition_variable Changed;
  std::map<std::string, std::vector<std::thread::id>> OpenedBy;  // every open, per file
  std::map<std::string, std::vector<std::thread::id>> By;  // every search begun, per file

  void Opened(const std::string& name) {
    std::lock_guard lock(Mutex);
    OpenedBy[name].push_back(std::this_thread::get_id());
  }
  void Began(const std::string& name) {
    {
      std::lock_guard lock(Mutex);
      By[name].push_back(std::this_thread::get_id());
    }
    Changed.notify_all();
  }
  bool WaitFor(const std::string& name) {
    std::unique_lock lock(Mutex);
    return Changed.wait_for(lock, std::chrono::seconds(5), [&] { return By.count(name) > 0; });
  }
};

// A file of the fake search: the path is its recipe.
class RecipeFile : public FileReader {
 public:
  explicit RecipeFile(std::string recipe) : Recipe(std::move(recipe)) {}
  std::size_t Read(unsigned char*, std::size_t) override { return 0; }
  bool ReadFailed() const override { return false; }
  bool Close() override { return true; }
  std::uint64_t SizeAtOpen() const override {
    const auto first = Recipe.find(':'), second = Recipe.find(':', first + 1), third = Recipe.find(':', second + 1);
    if (third != std::string::npos) return std::stoull(Recipe.substr(third + 1));
    return std::stoull(Recipe.substr(first + 1, second - first - 1)) * std::stoull(Recipe.substr(second + 1));
  }
  const std::string Recipe;
};

// A fake search: the file "name:N:L" yields N pieces of L bytes each, one
// per read, each piece's bytes the name repeated, and its size is N * L
// unless a fourth field gives it; "fail:..." fails to open; "hold-X:..."
// first waits until the file "X:..." has been begun.
class CountingJob : public FileJob {
 public:
  CountingJob(std::atomic<int>& reads, Searches& searches) : reads_(reads), searches_(searches) {}

  std::unique_ptr<FileReader> Open(const Text& path, FileOutcome& outcome) override {
    const std::string recipe = ToUtf8(path);
    searches_.Opened(recipe.substr(0, recipe.find(':')));
    if (recipe.rfind("fail", 0) == 0) {
      outcome.OpenFailed = true;
      outcome.Error = 2;
      return nullptr;
    }
    return std::make_unique<RecipeFile>(recipe);
  }

  FileOutcome Search(FileReader& file, FoundPieces& found) override {
    const std::string& recipe = static_cast<RecipeFile&>(file).Recipe;
    searches_.Began(recipe.substr(0, recipe.find(':')));
    if (recipe.rfind("hold-", 0) == 0) searches_.WaitFor(recipe.substr(5, recipe.find(':') - 5));
    FileOutcome outcome;
    const auto first = recipe.find(':'), second = recipe.find(':', first + 1);
    const int pieces = std::stoi(recipe.substr(first + 1, second - first - 1));
    const std::size_t length = std::stoul(recipe.substr(second + 1));
    std::string bytes;
    while (bytes.size() < length) bytes += recipe.substr(0, first);
    bytes.resize(length);
    for (int i = 0; i < pieces; ++i) {
      ++reads_;
      const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
      if (!found.Add(FoundKind::Match, data, length, i + 1, static_cast<std::int64_t>(length))) return outcome;
      if (!found.BetweenReads()) return outcome;
    }
    outcome.Longest = static_cast<std::int64_t>(length);
    return outcome;
  }

 private:
  std::atomic<int>& reads_;
  Searches& searches_;
};

struct Fixture {
  std::atomic<int> reads{0};
  Searches searches;
  ReadAhead::JobFactory Factory() {
    return [this] { return std::make_unique<CountingJob>(reads, searches); };
  }
};

// Everything a task hands back, as "line:bytes" strings.
std::vector<std::string> TakeAll(ReadAhead& ahead, FileTask& task) {
  std::vector<std::string> out;
  FoundBatch batch;
  while (ahead.NextBatch(task, batch)) {
    for (const FoundPiece& p : batch.Pieces)
      out.push_back(std::to_string(p.LineNumber) + ":" + batch.Bytes.substr(p.Offset, p.Length));
  }
  return out;
}

TEST(ReadAhead, HandsBackEveryFilesPiecesInOrderWhateverTheThreadCount) {
  for (unsigned workers : {1u, 2u, 4u, 8u}) {
    Fixture f;
    ReadAhead ahead(workers, f.Factory());
    std::vector<std::shared_ptr<FileTask>> tasks;
    for (int i = 0; i < 40; ++i) {
      const std::string name = i % 7 == 3 ? "fail" : "f" + std::to_string(i);
      tasks.push_back(ahead.Submit(FromAscii((name + ":" + std::to_string(i % 5) + ":3").c_str())));
    }
    for (int i = 0; i < 40; ++i) {
      const auto got = TakeAll(ahead, *tasks[i]);
      const FileOutcome outcome = ahead.Outcome(*tasks[i]);
      ahead.Release(*tasks[i]);
      if (i % 7 == 3) {
        EXPECT_TRUE(outcome.OpenFailed);
        EXPECT_EQ(outcome.Error, 2);
        EXPECT_TRUE(got.empty());
        continue;
      }
      std::vector<std::string> want;
      const std::string name = "f" + std::to_string(i);
      for (int n = 1; n <= i % 5; ++n) want.push_back(std::to_string(n) + ":" + (name + name).substr(0, 3));
      EXPECT_EQ(got, want) << "file " << i << " with " << workers << " workers";
      EXPECT_FALSE(outcome.OpenFailed);
    }
  }
}

// While the first file's worker holds it, the engine's thread searches the
// later small files itself, even one whose findings pass a file's share of
// held bytes (it never waits for itself). A file larger than MostHelpedSize,
// or of size 0, it opens and gives to the worker unread: every file is
// opened once and searched once, and its pieces come back in order.
TEST(ReadAhead, TheEngineThreadHelpsWithSmallFilesAndGivesTheRestBackUnread) {
  Fixture f;
  ReadAhead ahead(1, f.Factory());
  std::vector<std::shared_ptr<FileTask>> tasks{ahead.Submit(u"hold-last:1:4")};
  ASSERT_TRUE(f.searches.WaitFor("hold-last")) << "the worker has begun the first file";
  const std::string limit = std::to_string(ReadAhead::MostHelpedSize);
  const std::string overLimit = std::to_string(ReadAhead::MostHelpedSize + 1);
  const std::string shareAndMore = std::to_string(ahead.TaskByteCap() / 1000 + 2);
  for (const std::string& recipe : {"small:2:3:" + limit, "many:" + shareAndMore + ":1000:1000",
                                    "large:9:3:" + overLimit, std::string("empty:0:3"), std::string("last:1:3")})
    tasks.push_back(ahead.Submit(FromAscii(recipe.c_str())));

  std::vector<std::vector<std::string>> got;
  for (auto& task : tasks) {
    got.push_back(TakeAll(ahead, *task));
    ahead.Release(*task);
  }
  ASSERT_EQ(got.size(), 6u);
  EXPECT_EQ(got[0], std::vector<std::string>{"1:hold"});
  EXPECT_EQ(got[1], (std::vector<std::string>{"1:sma", "2:sma"}));
  EXPECT_EQ(got[2].size(), std::stoul(shareAndMore));
  EXPECT_EQ(got[3], (std::vector<std::string>{"1:lar", "2:lar", "3:lar", "4:lar", "5:lar", "6:lar", "7:lar", "8:lar",
                                              "9:lar"}));
  EXPECT_TRUE(got[4].empty());
  EXPECT_EQ(got[5], std::vector<std::string>{"1:las"});
  const auto engine = std::this_thread::get_id();
  std::lock_guard lock(f.searches.Mutex);
  for (const char* name : {"small", "many", "last"}) {
    EXPECT_EQ(f.searches.OpenedBy[name], std::vector<std::thread::id>{engine}) << name;
    EXPECT_EQ(f.searches.By[name], std::vector<std::thread::id>{engine}) << name;
  }
  for (const char* name : {"large", "empty"}) {
    EXPECT_EQ(f.searches.OpenedBy[name], std::vector<std::thread::id>{engine}) << name << ": opened once";
    ASSERT_EQ(f.searches.By[name].size(), 1u) << name << ": searched once";
    EXPECT_NE(f.searches.By[name][0], engine) << name << ": by the worker";
  }
}

TEST(ReadAhead, KeepsFilesInFlightAndHeldBytesWithinBounds) {
  Fixture f;
  ReadAhead ahead(2, f.Factory());
  std::vector<std::shared_ptr<FileTask>> tasks;
  while (ahead.HasRoom()) tasks.push_back(ahead.Submit(u"big:100000:1000"));
  EXPECT_EQ(tasks.size(), ahead.MaxInFlight());
  // Each worker stops once its file holds its share; nobody takes anything.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const int readsWhileWaiting = f.reads;
  EXPECT_LE(static_cast<std::size_t>(readsWhileWaiting) * 1000, 2 * (ahead.TaskByteCap() + 64 * 1024))
      << "two workers read no more than a share each before the engine's thread takes anything";
  // Dropping the files lets the run end at once.
  for (auto& task : tasks) ahead.Release(*task);
  EXPECT_TRUE(ahead.HasRoom());
}

TEST(ReadAhead, EndsPromptlyWithFilesStillBeingRead) {
  Fixture f;
  const auto started = std::chrono::steady_clock::now();
  {
    ReadAhead ahead(4, f.Factory());
    for (int i = 0; i < 16; ++i) ahead.Submit(u"endless:100000000:10");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  EXPECT_LT(f.reads, 100000000);
}

TEST(ReadAhead, ThreadCountFollowsTheRequestOrTheCoresUpToTheLimit) {
  EXPECT_EQ(ReadAhead::ThreadCount(3), 3u);
  EXPECT_EQ(ReadAhead::ThreadCount(MostSearchThreads), MostSearchThreads);
  EXPECT_EQ(ReadAhead::ThreadCount(MostSearchThreads + 1), MostSearchThreads);
  EXPECT_EQ(ReadAhead::ThreadCount(0), std::min(UsableCores(), MostSearchThreads));
}

#if defined(__linux__)
// A search started under taskset, or in a container held to a few cores,
// starts a thread per core it may use, not per core of the machine.
TEST(ReadAhead, DefaultThreadsAreTheCoresThisThreadMayRunOn) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  int first = 0;
  while (!CPU_ISSET(first, &all)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const unsigned held = ReadAhead::ThreadCount(0);
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(held, 1u);
  EXPECT_EQ(UsableCores(), static_cast<unsigned>(CPU_COUNT(&all)));
}
#endif

}  // namespace
}  // namespace trovask
