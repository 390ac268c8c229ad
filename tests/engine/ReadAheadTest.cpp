// The workers that search files ahead of the walk: findings come back per
// file in submission order, read-ahead stays within its bounds, and a file
// no longer wanted, or the end of a run, stops its worker.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "engine/ReadAhead.h"

namespace trovask {
namespace {

// A fake search: the file "name:N:L" yields N pieces of L bytes each, one
// per read, each piece's bytes the name repeated; "fail:..." fails to open.
class CountingJob : public FileJob {
 public:
  explicit CountingJob(std::atomic<int>& reads) : reads_(reads) {}

  FileOutcome Search(const Text& path, FoundPieces& found) override {
    const std::string recipe = ToUtf8(path);
    FileOutcome outcome;
    if (recipe.rfind("fail", 0) == 0) {
      outcome.OpenFailed = true;
      outcome.Error = 2;
      return outcome;
    }
    const auto first = recipe.find(':'), second = recipe.find(':', first + 1);
    const int pieces = std::stoi(recipe.substr(first + 1, second - first - 1));
    const std::size_t length = std::stoul(recipe.substr(second + 1));
    std::string bytes;
    while (bytes.size() < length) bytes += recipe.substr(0, first);
    bytes.resize(length);
    for (int i = 0; i < pieces; ++i) {
      ++reads_;
      const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
      if (!found.Add(data, length, i + 1, static_cast<std::int64_t>(length))) return outcome;
      if (!found.BetweenReads()) return outcome;
    }
    outcome.Longest = static_cast<std::int64_t>(length);
    return outcome;
  }

 private:
  std::atomic<int>& reads_;
};

struct Fixture {
  std::atomic<int> reads{0};
  ReadAhead::JobFactory Factory() {
    return [this] { return std::make_unique<CountingJob>(reads); };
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

TEST(ReadAhead, WorkerCountFollowsTheRequestOrTheCores) {
  EXPECT_EQ(ReadAhead::WorkerCount(3), 3u);
  EXPECT_EQ(ReadAhead::WorkerCount(1000), 64u);
  EXPECT_GE(ReadAhead::WorkerCount(0), 1u);
  EXPECT_LE(ReadAhead::WorkerCount(0), 16u);
}

}  // namespace
}  // namespace trovask
