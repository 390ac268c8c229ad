// What the walk tells a file system that takes hints, and how it opens files
// through one.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "RecordingSink.h"
#include "engine/file/ForwardingFileSystem.h"
#include "engine/file/WalkHints.h"
#include "engine/run/SearchRun.h"
#include "support/MemoryFileSystem.h"

namespace trovask::testing {
namespace {

// Takes every hint and writes it down; reading ahead pays or not as told.
// Its openers open through the inner file system, its own OpenFile counts.
class RecordingHints final : public ForwardingFileSystem, public WalkHints {
 public:
  RecordingHints(FileSystem& inner, std::size_t ahead) : ForwardingFileSystem(inner), ahead_(ahead) {}

  std::unique_ptr<FileReader> OpenFile(const std::string& path, int& error) override {
    ++openedByPath;
    return ForwardingFileSystem::OpenFile(path, error);
  }
  void SearchStarts() override { ++starts; }
  std::size_t HintsAhead() const override { return ahead_; }
  void WillOpen(const std::string& path) override { Note(files, path); }
  void WillList(const std::string& folder) override { Note(folders, folder); }
  std::unique_ptr<FileOpener> MakeOpener() override {
    ++openers;
    return std::make_unique<OpenerByPath>(Inner());
  }

  std::atomic<int> starts{0}, openers{0}, openedByPath{0};
  std::vector<Text> files, folders;  // guarded by mutex_

 private:
  void Note(std::vector<Text>& hints, const std::string& path) {
    const std::lock_guard lock(mutex_);
    hints.push_back(FromUtf8(path));
  }

  const std::size_t ahead_;
  std::mutex mutex_;
};

void Fill(MemoryFileSystem& fs) {
  fs.AddFile(u"/t/a.txt", "needle\n")
      .AddFile(u"/t/b.bin", "needle\n")
      .AddFile(u"/t/s1/c.txt", "hay\n")
      .AddFile(u"/t/s1/deep/d.txt", "needle\n")
      .AddFile(u"/t/s2/e.txt", "needle\n")
      .AddFile(u"/t/z.txt", "hay\n");
}

std::vector<std::string> Search(FileSystem& fs, unsigned threads) {
  SearchRequest request{u"/t", u"*.txt", u"needle", {}};
  request.Options.SearchSubs = true;
  request.Threads = threads;
  return ListedLines(request, fs);
}

std::vector<Text> Sorted(std::vector<Text> paths) {
  std::sort(paths.begin(), paths.end());
  return paths;
}

// The walk finds the hints behind the file system it is given: each search
// says it starts, and each searching thread opens its files through its own
// opener. While reading ahead pays, every file is announced before it is
// searched, in walk order, and every folder below the top before it is
// listed; otherwise nothing is. What the search finds is the same.
TEST(WalkHints, WalkAnnouncesFilesInWalkOrderAndFoldersOnlyWhileReadingAheadPays) {
  MemoryFileSystem alone;
  Fill(alone);
  const std::vector<std::string> found = Search(alone, 1);
  const std::vector<Text> walkOrder = alone.Opened();
  ASSERT_EQ(walkOrder.size(), 5u) << "the files that the mask matches";

  struct Case {
    unsigned Threads;
    std::size_t Ahead;
  };
  for (const Case c : {Case{1, 0}, Case{1, 256}, Case{4, 0}, Case{4, 256}}) {
    SCOPED_TRACE(std::to_string(c.Threads) + " threads, " + std::to_string(c.Ahead) + " hints ahead");
    MemoryFileSystem inner;
    Fill(inner);
    RecordingHints hinted(inner, c.Ahead);
    EXPECT_EQ(Search(hinted, c.Threads), found);
    EXPECT_EQ(hinted.starts, 1);
    EXPECT_GE(hinted.openers, 1);
    EXPECT_LE(hinted.openers, static_cast<int>(c.Threads));
    EXPECT_EQ(hinted.openedByPath, 0) << "every file is opened through an opener";
    EXPECT_EQ(Sorted(inner.Opened()), Sorted(walkOrder));
    if (c.Ahead == 0) {
      EXPECT_TRUE(hinted.files.empty());
      EXPECT_TRUE(hinted.folders.empty());
    } else {
      EXPECT_EQ(hinted.files, walkOrder);
      EXPECT_EQ(Sorted(hinted.folders), (std::vector<Text>{u"/t/s1/", u"/t/s1/deep/", u"/t/s2/"}));
    }
  }
}

}  // namespace
}  // namespace trovask::testing
