// A Stop ends a run within one read: in the middle of a large file, nothing
// read after the Stop is listed and the file is not read again; in the middle
// of a folder of 100,000 files, no later file is opened. On one thread and
// with the read-ahead's workers alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "RecordingSink.h"
#include "engine/run/SearchRun.h"

namespace trovask::testing {
namespace {

constexpr int StopAtRead = 3;
constexpr int BigFileReads = 10000;
constexpr int FolderFiles = 100000;
constexpr int StopAtFile = 50;

// A file of BigFileReads reads of lines that name their read ("needle r1"),
// whose read number StopAtRead asks for the Stop while it is under way.
class BigFileReader : public FileReader {
 public:
  BigFileReader(std::atomic<int>& reads, std::atomic<bool>& stop) : reads_(reads), stop_(stop) {}
  std::size_t Read(unsigned char* buffer, std::size_t size) override {
    const int read = ++reads_;
    if (read == StopAtRead) stop_ = true;
    if (read > BigFileReads) return 0;
    std::string text;
    const std::string line = "needle r" + std::to_string(read) + "\n";
    while (text.size() + line.size() <= std::min<std::size_t>(size, 4096)) text += line;
    std::memcpy(buffer, text.data(), text.size());
    return text.size();
  }
  bool ReadFailed() const override { return false; }
  bool Close() override { return true; }

 private:
  std::atomic<int>& reads_;
  std::atomic<bool>& stop_;
};

// One line in one read.
class SmallFileReader : public FileReader {
 public:
  std::size_t Read(unsigned char* buffer, std::size_t size) override {
    if (done_ || size < 7) return 0;
    done_ = true;
    std::memcpy(buffer, "needle\n", 7);
    return 7;
  }
  bool ReadFailed() const override { return false; }
  bool Close() override { return true; }

 private:
  bool done_ = false;
};

// /w holds either big.txt alone or FolderFiles small files; opening the
// StopAtFile-th of these asks for the Stop.
class StoppingFileSystem : public FileSystem {
 public:
  StoppingFileSystem(bool manyFiles, std::atomic<bool>& stop) : manyFiles_(manyFiles), stop_(stop) {}

  PathStyle Style() const override { return PosixPathStyle; }
  FolderListing ListFolder(const std::string& folder) override {
    std::vector<DirEntry> entries;
    if (folder == "/w/") {
      if (!manyFiles_) entries.push_back({"big.txt"});
      for (int i = 0; manyFiles_ && i < FolderFiles; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "f%06d.txt", i);
        entries.push_back({name});
      }
    }
    return std::make_shared<const std::vector<DirEntry>>(std::move(entries));
  }
  int FolderError(const std::string& folder) override { return folder == "/w/" ? 0 : ENOENT; }
  std::unique_ptr<FileReader> OpenFile(const std::string& path, int&) override {
    if (path == "/w/big.txt") return std::make_unique<BigFileReader>(reads, stop_);
    if (++opened == StopAtFile) stop_ = true;
    return std::make_unique<SmallFileReader>();
  }

  std::atomic<int> reads{0};
  std::atomic<int> opened{0};

 private:
  bool manyFiles_;
  std::atomic<bool>& stop_;
};

struct StoppedRun {
  std::vector<std::string> lines;
  int reads = 0;
  int opened = 0;
  bool interrupted = false;
};

StoppedRun SearchUntilStopped(bool manyFiles, unsigned threads, bool subfolders) {
  SearchState state;
  RecordingSink sink(state);
  StoppingFileSystem files(manyFiles, sink.stopAsked);
  SearchRequest request{u"/w", u"*.txt", u"needle", {}};
  request.Options.SearchSubs = subfolders;
  request.Threads = threads;
  RunSearch(request, state, sink, files);
  return {sink.lines, files.reads, files.opened, state.StopRequested};
}

class StopTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(StopTest, StopInTheMiddleOfALargeFileEndsItWithinOneRead) {
  for (bool subfolders : {false, true}) {
    const StoppedRun run = SearchUntilStopped(false, GetParam(), subfolders);
    EXPECT_EQ(run.reads, StopAtRead) << "the file is not read after the Stop";
    EXPECT_TRUE(run.interrupted);
    // What was read before the Stop may be listed (on one thread it is, up
    // to the stopping read); nothing that read gave is.
    EXPECT_EQ(std::count(run.lines.begin(), run.lines.end(), "needle r3"), 0)
        << "what the stopping read gave is not listed";
    if (GetParam() == 1) {
      ASSERT_GE(run.lines.size(), 3u);
      EXPECT_EQ(run.lines[run.lines.size() - 3], "needle r2") << "no empty line: the file was not read whole";
    }
    ASSERT_GE(run.lines.size(), 2u);
    EXPECT_NE(run.lines[run.lines.size() - 2].find("-- SEARCH INTERRUPTED"), std::string::npos);
  }
}

TEST_P(StopTest, StopInTheMiddleOfAHugeFolderOpensNoLaterFile) {
  for (bool subfolders : {false, true}) {
    const StoppedRun run = SearchUntilStopped(true, GetParam(), subfolders);
    const int threads = static_cast<int>(GetParam());
    // Each worker may be opening one file already taken when the Stop came.
    EXPECT_LE(run.opened, StopAtFile + threads - 1);
    EXPECT_TRUE(run.interrupted);
    const auto headings = std::count_if(run.lines.begin(), run.lines.end(),
                                        [](const std::string& line) { return line.rfind("/W/F", 0) == 0; });
    EXPECT_LT(headings, StopAtFile) << "the file whose opening stopped the run is not listed";
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, StopTest, ::testing::Values(1u, 4u));

}  // namespace
}  // namespace trovask::testing
