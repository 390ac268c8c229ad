// Trees that a search must survive: link loops, odd names, a tree deeper
// than any path the kernel takes whole, and a folder of 100,000 files.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <fstream>

#include "BuildKind.h"
#include "ChildProcess.h"
#include "DeepTree.h"
#include "RealSearch.h"
#include "RunCli.h"
#include "TempTree.h"
#include "engine/posix/HintedFileSystem.h"
#include "engine/posix/PosixFileSystem.h"
#include "engine/run/SearchRun.h"

namespace trovask::testing {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

std::vector<std::string> Headings(const RealRun& run) {
  std::vector<std::string> out;
  for (const auto& l : run.Lines) {
    if (l.ends_with(":\n")) out.push_back(l);
  }
  return out;
}

void LimitOpenFiles(rlim_t limit) {
  const rlimit r{limit, limit};
  ::setrlimit(RLIMIT_NOFILE, &r);
}

TEST(LinkLoops, TheWalkEndsAndListsEachRealFileOnce) {
  TempTree tree;
  tree.File("a/one.txt", "hit\n");
  tree.File("b/two.txt", "hit\n");
  fs::create_directory_symlink("..", tree.Path("a/up"));         // its own parent
  fs::create_directory_symlink(".", tree.Path("a/here"));        // itself
  fs::create_directory_symlink("../b", tree.Path("a/to-b"));     // two folders that
  fs::create_directory_symlink("../a", tree.Path("b/to-a"));     // lead to each other
  fs::create_directory_symlink(tree.Path(), tree.Path("b/root"));
  SearchOptions options;
  options.SearchSubs = true;
  const ChildResult child = RunInChild([&] {
    const RealRun run = SearchFiles(tree.Path(), "*.txt", "hit", options);
    std::string out;
    for (const auto& h : Headings(run)) out += h;
    return out + run.Status;
  }, 60);
  ASSERT_TRUE(child.Finished);
  const std::string root = Shown(tree.Path());
  EXPECT_EQ(child.Output, root + "/a/one.txt:\n" + root + "/b/two.txt:\n2 Matching Lines in 2 Files");
}

TEST(OddNames, FilesAndFoldersWithAnyBytesInTheirNamesAreFoundListedAndOpened) {
  TempTree tree;
  const std::vector<std::string> names = {
      "-dash.txt", "at@sign.txt", "bad\xFF\xFE.txt", "new\nline.txt", "q?mark.txt",
      "star*.txt", "with space.txt", "caf\xC3\xA9.txt", "back\\slash.txt", "colon:.txt"};
  for (const auto& folder : {std::string(), std::string("-dir/"), std::string("sp ace\n\xFF/")}) {
    for (const auto& name : names) tree.File(folder + name, "hit\n");
  }
  SearchOptions options;
  options.SearchSubs = true;
  const RealRun run = SearchFiles(tree.Path(), "*.txt", "hit", options);
  EXPECT_EQ(run.MatchingFiles, 30);
  EXPECT_TRUE(run.Only("ask").empty()) << run.Only("ask").front();
  const auto headings = Headings(run);
  const std::string root = Shown(tree.Path());
  for (const auto& name : names) {
    EXPECT_EQ(std::count(headings.begin(), headings.end(), root + "/-dir/" + Shown(name) + ":\n"), 1)
        << name;
  }
  // The folder's name comes back as the very bytes it is spelled with.
  EXPECT_EQ(std::count(headings.begin(), headings.end(),
                       root + "/sp ace?\xFF/" + Shown("bad\xFF\xFE.txt") + ":\n"), 1);
}

TEST(OddNames, TheConsoleToolTakesAPathThatBeginsWithADashAfterTwoDashes) {
  TempTree tree;
  tree.File("-dir/-x.txt", "hit\n");
  ASSERT_EQ(::chdir(tree.Path().c_str()), 0);
  const std::string command = std::string(TROVASK_CLI) + " -n -- -dir '-*.txt' hit 2>&1 </dev/null";
  const std::string out = CommandOutput(command);
  EXPECT_EQ(::chdir("/"), 0);
  EXPECT_EQ(out.rfind("-dir/-x.txt:\n\n00001: hit\n", 0), 0u) << out;
}

// Without care, trovask-cli would read its own output file back, list its
// lines again into it, and never reach the file's end.
TEST(OwnOutput, TheConsoleToolLeavesOutTheFileItWritesInto) {
  TempTree tree;
  std::string many;
  for (int i = 0; i < 40000; ++i) many += "line x\n";  // far more than the output buffer
  tree.File("a.txt", many);
  const std::string command = "timeout 60 " + std::string(TROVASK_CLI) + " '" + tree.Path() + "' '*' x >'" +
                              tree.Path("out.txt") + "' 2>'" + tree.Path("err.txt") + "' </dev/null";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "124: it did not end within a minute";
  std::ifstream err(tree.Path("err.txt"));
  std::string last;
  for (std::string line; std::getline(err, line);) last = line;
  EXPECT_EQ(last, "40000 Matching Lines in 1 Files");
  EXPECT_LT(std::filesystem::file_size(tree.Path("out.txt")), 2 * many.size());
}

// A chain of nested folders, made once for its tests and removed after them.
template <int Depth, int NameSize, int FileEvery>
class FolderChain : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tree_ = new TempTree;
    made_ = MakeFolderChain(tree_->Path(), Name(), Depth, FileEvery);
  }
  static void TearDownTestSuite() {
    RemoveDeepTree(tree_->Path(Name()));
    delete tree_;
  }
  void SetUp() override { ASSERT_TRUE(made_); }

  static std::string Name() { return std::string(NameSize, 'd'); }
  static std::string PathTo(int level) {
    std::string path = tree_->Path();
    for (int i = 0; i < level; ++i) path += "/" + Name();
    return path;
  }

  static inline TempTree* tree_ = nullptr;
  static inline bool made_ = false;
};

// 3,000 levels: the paths pass the kernel's 4096 bytes at level 2,035;
// found.txt at levels 250, 500, ... 3,000, the one at 2,000 below the limit.
using DeepTree = FolderChain<3000, 1, 250>;

// 170 levels of 240-character names: the bottom's path passes 40,000 characters.
using LongPath = FolderChain<170, 240, 170>;

TEST_F(DeepTree, TheWalkReachesEveryLevelWithAFewHandlesAndABoundedStack) {
  ASSERT_LT(PathTo(2000).size() + 10, 4096u);
  ASSERT_GT(PathTo(2250).size(), 4096u);
  const ChildResult child = RunInChild([&] {
    LimitOpenFiles(32);  // far fewer handles than levels
    const int handles = OpenHandleCount();
    SearchOptions options;
    options.SearchSubs = true;
    // The sink is called on any of the search's threads: each one's stack is
    // measured from the deepest to the shallowest call it made.
    std::mutex mutex;
    std::size_t deepest = 0;
    const RealRun run = SearchFiles(tree_->Path(), "*.txt", "hit", options, nullptr, [&] {
      const char here = 0;
      const auto at = reinterpret_cast<std::uintptr_t>(&here);
      thread_local std::uintptr_t highest = at, lowest = at;
      highest = std::max(highest, at);
      lowest = std::min(lowest, at);
      const std::lock_guard lock(mutex);
      deepest = std::max<std::size_t>(deepest, highest - lowest);
    });
    const auto statuses = run.Only("status");
    const std::size_t stackPerLevel = deepest / 3000;
    return std::to_string(run.MatchingFiles) + " files, " + std::to_string(statuses.size()) +
           " folders, " + std::to_string(run.Only("ask").size()) + " boxes, " +
           std::to_string(OpenHandleCount() - handles) + " handles left, last " +
           std::to_string(statuses.back() == "status " + Shown(PathTo(3000)) + "/") +
           ", stack per level " + std::to_string(stackPerLevel);
  }, 300);
  ASSERT_TRUE(child.Finished);
  const std::size_t at = child.Output.find(", stack per level ");
  ASSERT_NE(at, std::string::npos) << child.Output;
  EXPECT_EQ(child.Output.substr(0, at), "12 files, 3001 folders, 0 boxes, 0 handles left, last 1");
  const int stackPerLevel = std::stoi(child.Output.substr(at + 18));
  ::testing::Test::RecordProperty("stack_bytes_per_level", stackPerLevel);
  // The walk recurses once per level: 3,000 levels must stay far inside the
  // 8 MiB of a main thread's stack, sanitizer builds included.
  EXPECT_LT(stackPerLevel, 1024);
}

TEST_F(LongPath, AFolderPastFortyThousandCharactersIsSearchedLikeAnyOther) {
  const std::string bottom = PathTo(170);
  ASSERT_GT(bottom.size(), 40000u);
  const RealRun direct = SearchFiles(bottom, "found.txt", "hit", SearchOptions{});
  EXPECT_EQ(direct.MatchingFiles, 1);
  EXPECT_TRUE(direct.Only("ask").empty());
  // The heading is cut in the listing like any long line.
  EXPECT_EQ(direct.Status, "LONGEST LISTED LINE LIMITED TO 300 CHARACTERS - EACH LISTED LINE MAY NOT DISPLAY ALL STRINGS");

  SearchOptions options;
  options.SearchSubs = true;
  const RealRun walk = SearchFiles(tree_->Path(), "*.txt", "hit", options);
  EXPECT_EQ(walk.MatchingFiles, 1);
  EXPECT_EQ(walk.Only("status").back(), "status " + Shown(bottom) + "/");
}

// Under AddressSanitizer, whose allocations are slow, the folder holds 20,000
// files, so that the test stays within seconds there too.
TEST(BigFolder, OneHundredThousandFilesAreEachListedAndOpenedOnce) {
  TempTree tree;
  constexpr int Count = AddressSanitizerBuild ? 20000 : 100000;
  constexpr int Needle = Count / 2;  // the one file that holds a match
  char needleName[32];
  std::snprintf(needleName, sizeof needleName, "file-%06d.txt", Needle);
  tree.File(needleName, "a needle\n");
  tree.File(".empty-0", "");
  tree.File(".empty-1", "");
  // Hard links to two empty files (a file takes 65,000 at most): 100,000
  // names, made and removed quickly.
  const int folder = ::open(tree.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  for (int i = 0; i < Count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "file-%06d.txt", i);
    if (i != Needle) {
      ASSERT_EQ(::linkat(folder, i % 2 ? ".empty-1" : ".empty-0", folder, name, 0), 0);
    }
  }
  ::close(folder);
  const ChildResult child = RunInChild([&] {
    LimitOpenFiles(32);
    SearchOptions options;
    options.SearchSubs = true;
    const RealRun run = SearchFiles(tree.Path(), "*.txt", "needle", options);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::string headings;
    for (const auto& h : Headings(run)) headings += h;
    return headings + std::to_string(run.Only("pump").size()) + " pumps, " + run.Status + ", " +
           std::to_string(usage.ru_maxrss / 1024) + " MiB";
  }, 300);
  ASSERT_TRUE(child.Finished);
  const std::size_t mib = child.Output.rfind(", ");
  // One pump before the scan, then one per entry of the walk's listing: the
  // 100,000 files, "." and ".." (hidden files are not walked).
  EXPECT_EQ(child.Output.substr(0, mib), Shown(tree.Path() + "/" + needleName) + ":\n" +
                                             std::to_string(Count + 3) + " pumps, 1 Matching Lines in 1 Files");
  const int peakMiB = std::stoi(child.Output.substr(mib + 2));
  ::testing::Test::RecordProperty("peak_rss_mib", peakMiB);
  if (!AddressSanitizerBuild && !ThreadSanitizerBuild) {
    EXPECT_LT(peakMiB, 256) << "the listing is held as names, never as contents";
  }
}

}  // namespace
}  // namespace trovask::testing

namespace trovask::testing {
namespace {

// Folders of a few small files, each folder listed and searched while others
// are: every walk ends, at every thread count, with the same listing. (A
// thread that found the walk's turn held once waited for ever when the
// holder let it go at the walk's end.)
TEST(ManyThreads, EveryWalkOfManySmallFoldersEndsWithTheSameListing) {
  TempTree tree;
  for (int a = 0; a < 6; ++a)
    for (int b = 0; b < 6; ++b)
      for (int f = 0; f < 3; ++f)
        tree.File("d" + std::to_string(a) + "/e" + std::to_string(b) + "/f" + std::to_string(f) + ".txt",
                  f == 1 ? "a needle\n" : "hay\n");
  const auto listing = [&](unsigned threads) {
    SearchState state;
    RecordingSink sink(state);
    PosixFileSystem posix;
    HintedFileSystem files(posix);
    SearchRequest request{FromUtf8(tree.Path()), u"*.txt", u"needle", {}};
    request.Options.SearchSubs = true;
    request.Threads = threads;
    RunSearch(request, state, sink, files);
    return sink.lines;
  };
  const std::vector<std::string> alone = listing(1);
  ASSERT_EQ(alone.size(), 36u * 3 + 2);  // a heading, a line and an empty line per file; summary and rule
  for (unsigned threads : {2u, 4u, 8u, 16u}) {
    for (int round = 0; round < 25; ++round) {
      ASSERT_EQ(listing(threads), alone) << threads << " threads, round " << round;
    }
  }
}

}  // namespace
}  // namespace trovask::testing
