// The index never changes a search's results: random trees are indexed,
// changed in every way a tree changes, and searched with the index and
// without it, in each format and at one and four threads. A damaged index,
// one replaced while read, and a disk that fills while one is written leave
// the results as they are.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "RunCli.h"
#include "TempTree.h"
#include "engine/index/IndexBuilder.h"
#include "engine/index/IndexStore.h"
#include "engine/posix/PosixFileSystem.h"

namespace trovask {
namespace {

using testing::Outcome;
using testing::RunCli;
using testing::Slurp;
using testing::TempTree;
namespace fs = std::filesystem;

// The cache folder of the test's own: the tool finds its indexes there.
class IndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cache_ = scratch_.Folder("cache");
    ::setenv("XDG_CACHE_HOME", cache_.c_str(), 1);
    root_ = RealFolder(tree_.Path());
  }
  void TearDown() override { ::unsetenv("XDG_CACHE_HOME"); }

  // Indexed in the test's process; with no settling time, since the test
  // waits out the clock's tick before it changes anything.
  IndexBuildReport Index(unsigned threads = 2) {
    std::string reason;
    EXPECT_TRUE(MakeIndexFolder(reason)) << reason;
    IndexFile previous;
    IndexBuildRequest request;
    request.Files = &files_;
    request.Root = root_;
    request.IndexPath = IndexPathOf(root_);
    request.Threads = threads;
    request.Settled = 0;
    if (previous.Open(request.IndexPath, reason)) request.Previous = &previous;
    IndexBuildReport report;
    EXPECT_TRUE(BuildIndex(request, report, reason)) << reason;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    return report;
  }
  std::string IndexPath() const { return IndexPathOf(root_); }

  Outcome Run(std::vector<std::string> args) { return RunCli(scratch_.Path(), args); }

  // Every search of the table, with the index and without it: the same
  // output, errors and status.
  void ExpectSameAsScan(const std::string& round) {
    static const std::vector<std::vector<std::string>> searches = {
        {"alpha"}, {"-i", "GAMMA"}, {"-w", "beta"}, {"alpha beta gamma"}, {"--or", "delta omega zeta"},
        {"--in-order", "foo bar"}, {"-i", "--or", "zz Foo"}, {"-l", "omega"}, {"-c", "beta"},
        {"-n", "-C", "1", "delta"}, {"-i", "-w", "alpha BETA"}, {"nothingatall"},
    };
    for (const auto& search : searches) {
      for (const char* format : {"--format=listing", "--format=grep", "--format=json"}) {
        for (const char* threads : {"-j1", "-j4"}) {
          std::vector<std::string> args{format, threads, "-r", "-n"};
          args.insert(args.end(), search.begin(), search.end() - 1);
          args.insert(args.end(), {tree_.Path(), "*", search.back()});
          std::vector<std::string> scan = args;
          scan.insert(scan.begin(), "--no-index");
          const Outcome indexed = Run(args), scanned = Run(scan);
          const std::string what = round + ": " + testing::CliCommand(args);
          ASSERT_EQ(indexed.out, scanned.out) << what;
          ASSERT_EQ(indexed.err, scanned.err) << what;
          ASSERT_EQ(indexed.status, scanned.status) << what;
        }
      }
    }
  }

  // How many files the index let a search leave unread.
  long Skipped(const std::string& strings) {
    const Outcome outcome = Run({"--verbose", "--format=grep", "-r", tree_.Path(), "*", strings});
    const auto at = outcome.err.find("leave ");
    return at == std::string::npos ? -1 : std::stol(outcome.err.substr(at + 6));
  }

  TempTree tree_, scratch_;
  std::string cache_, root_;
  PosixFileSystem files_;
};

const char* const Words[] = {"alpha", "beta", "gamma", "delta", "omega", "zeta", "foo", "bar", "Foo", "BAR", "zz"};

std::string RandomText(std::mt19937& random) {
  std::string text;
  const int lines = std::uniform_int_distribution<int>(0, 12)(random);
  for (int line = 0; line < lines; ++line) {
    const int words = std::uniform_int_distribution<int>(0, 6)(random);
    for (int word = 0; word < words; ++word) {
      if (word) text += random() % 7 == 0 ? "x" : " ";
      text += Words[random() % std::size(Words)];
    }
    switch (random() % 12) {
      case 0: text += "\r\n"; break;                       // CR dropped
      case 1: text += "al\rpha\n"; break;                  // a string split by a CR
      case 2: text += std::string("ga\0mma delta\n", 13); break;  // a zero byte ends the line's text
      case 3: text += "\x1a" "alpha after the end\n"; break;      // 0x1A ends the file
      default: text += "\n";
    }
  }
  return text;
}

// A file written with the same size and the modification time it had: only
// its change time tells.
void RewriteKeepingTimes(const std::string& path, std::mt19937& random) {
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  std::string text = Slurp(path);
  for (char& c : text)
    if (c >= 'a' && c <= 'z' && random() % 3 == 0) c = static_cast<char>('a' + random() % 26);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

void ChangeTree(const TempTree& tree, std::mt19937& random, int round) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(tree.Path()))
    if (entry.is_regular_file()) files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  std::shuffle(files.begin(), files.end(), random);
  for (std::size_t at = 0; at < files.size() / 2; ++at) {
    const std::string& path = files[at];
    switch ((at + static_cast<std::size_t>(round)) % 8) {
      case 0: std::ofstream(path, std::ios::binary | std::ios::app) << RandomText(random); break;  // grown
      case 1: fs::resize_file(path, fs::file_size(path) / 2); break;                                // truncated
      case 2: fs::rename(path, path + ".moved"); break;                                              // renamed
      case 3: fs::remove(path); break;                                                               // deleted
      case 4: RewriteKeepingTimes(path, random); break;                                              // same size and time
      case 5: {                                                                                      // replaced
        std::ofstream(path + ".new", std::ios::binary) << RandomText(random);
        fs::rename(path + ".new", path);
        break;
      }
      case 6: std::ofstream(path, std::ios::binary | std::ios::trunc) << RandomText(random); break;  // edited
      default: break;                                                                                // kept
    }
  }
  for (int added = 0; added < 4; ++added)
    tree.File("new" + std::to_string(round) + "/f" + std::to_string(added) + ".txt", RandomText(random));
}

void FillTree(const TempTree& tree, std::mt19937& random) {
  static const char* const folders[] = {"", "a/", "a/b/", "c/", "c/d/e/", ".hidden/"};
  for (int file = 0; file < 40; ++file)
    tree.File(std::string(folders[random() % std::size(folders)]) + "f" + std::to_string(file) + ".txt",
              RandomText(random));
  tree.File("utf16.txt", std::string("\xff\xfe" "a\0l\0p\0h\0a\0 \0b\0e\0t\0a\0\n\0", 24));
  tree.File("long.txt", std::string(150000, 'y') + " alpha\n");
}

TEST_F(IndexTest, SearchesWithTheIndexListWhatAScanLists) {
  for (unsigned seed : {1u, 2u, 3u}) {
    std::mt19937 random(seed);
    fs::remove_all(tree_.Path());
    fs::create_directories(tree_.Path());
    FillTree(tree_, random);
    Index();
    ASSERT_GT(Skipped("nothingatall"), 0) << "the index is used";
    ExpectSameAsScan("seed " + std::to_string(seed) + " as indexed");
    for (int round = 0; round < 3; ++round) {
      ChangeTree(tree_, random, round);
      ExpectSameAsScan("seed " + std::to_string(seed) + " changed " + std::to_string(round));
      if (round == 1) Index();  // brought up to date, then changed again
    }
  }
}

TEST_F(IndexTest, AnUpdateReadsOnlyWhatChanged) {
  std::mt19937 random(7);
  FillTree(tree_, random);
  const IndexBuildReport first = Index();
  EXPECT_EQ(first.FilesKept, 0u);
  tree_.File("a/f-new.txt", "omega alpha\n");
  std::ofstream(tree_.Path("utf16.txt"), std::ios::app) << "x";
  const IndexBuildReport second = Index();
  // The two changed alone: those whose text the first build could not stand
  // for (a line too long, a zero byte, a 0x1A before the end) stay as they were.
  EXPECT_GT(first.FilesLeftOut, 0u);
  EXPECT_EQ(second.FilesRead, 2u);
  EXPECT_EQ(second.FilesSeen, first.FilesSeen + 1);
  EXPECT_EQ(second.FilesKept + second.FilesRead, second.FilesSeen);
  ExpectSameAsScan("updated");
  EXPECT_EQ(Skipped("nothingatall"), static_cast<long>(second.FilesSeen - second.FilesLeftOut));
}

// Damage anywhere: the search lists what a scan lists, and says when it
// found the index unreadable.
TEST_F(IndexTest, ADamagedIndexIsIgnored) {
  std::mt19937 random(11);
  FillTree(tree_, random);
  Index();
  const std::string good = Slurp(IndexPath());
  const std::vector<std::string> search{"--format=grep", "-r", "-n", tree_.Path(), "*", "alpha beta"};
  std::vector<std::string> scan = search;
  scan.insert(scan.begin(), "--no-index");
  const Outcome expected = Run(scan);
  auto expectIgnoredOrHarmless = [&](const std::string& damaged, const std::string& what, bool noted) {
    std::ofstream(IndexPath(), std::ios::binary | std::ios::trunc) << damaged;
    const Outcome outcome = Run(search);
    EXPECT_EQ(outcome.out, expected.out) << what;
    EXPECT_EQ(outcome.status, expected.status) << what;
    if (noted) {
      EXPECT_NE(outcome.err.find("searching without it"), std::string::npos) << what << outcome.err;
    }
  };
  expectIgnoredOrHarmless(good.substr(0, good.size() / 2), "truncated", true);
  const Outcome status = Run({"--index-status"});
  EXPECT_NE(status.out.find("cannot be read"), std::string::npos) << status.out;
  expectIgnoredOrHarmless(good.substr(0, 10), "cut in its header", true);
  std::string otherVersion = good;
  otherVersion[8] = static_cast<char>(otherVersion[8] + 1);
  expectIgnoredOrHarmless(otherVersion, "another version", true);
  for (std::size_t at = 0; at < good.size(); at += std::max<std::size_t>(1, good.size() / 211)) {
    std::string flipped = good;
    flipped[at] = static_cast<char>(flipped[at] ^ (1 << (at % 8)));
    expectIgnoredOrHarmless(flipped, "bit flipped at " + std::to_string(at), at < 16);
  }
  // An update over an index whose posting lists are damaged builds anew.
  IndexFile opened;
  std::string reason;
  ASSERT_TRUE(opened.Open(IndexPath(), reason)) << reason;
  const std::size_t postings = opened.Header().PostingsOffset, length = opened.Header().PostingsSize;
  std::string damaged = good;
  for (std::size_t at = postings; at < postings + length; at += 7) damaged[at] = static_cast<char>(damaged[at] ^ 0x10);
  std::ofstream(IndexPath(), std::ios::binary | std::ios::trunc) << damaged;
  tree_.File("a/after.txt", "alpha beta\n");
  const IndexBuildReport rebuilt = Index();
  EXPECT_EQ(rebuilt.FilesKept, 0u) << "nothing is taken from a damaged index";
  EXPECT_GT(Skipped("nothingatall"), 0);
  ExpectSameAsScan("rebuilt over a damaged index");
}

// A search maps the index it opened: one written meanwhile replaces the
// file without changing what the search reads.
TEST_F(IndexTest, AnIndexWrittenWhileSearchesReadIt) {
  std::mt19937 random(13);
  FillTree(tree_, random);
  Index();
  IndexFile opened;
  std::string reason;
  ASSERT_TRUE(opened.Open(IndexPath(), reason)) << reason;
  std::vector<std::uint32_t> before, after;
  const std::uint32_t trigram = 'A' << 16 | 'L' << 8 | 'P';
  ASSERT_TRUE(opened.Postings(trigram, before));
  EXPECT_FALSE(before.empty());
  std::atomic<bool> done{false};
  std::thread writer([&] {
    std::mt19937 changes(17);
    for (int round = 0; round < 6 && !done; ++round) {
      tree_.File("busy/f" + std::to_string(round) + ".txt", RandomText(changes));
      Index(1);
    }
  });
  for (int search = 0; search < 6; ++search) {
    const Outcome indexed = Run({"--format=grep", "-r", tree_.Path("a"), "*", "alpha"});
    const Outcome scanned = Run({"--no-index", "--format=grep", "-r", tree_.Path("a"), "*", "alpha"});
    EXPECT_EQ(indexed.out, scanned.out);
    EXPECT_EQ(indexed.err, scanned.err);
  }
  done = true;
  writer.join();
  ASSERT_TRUE(opened.Postings(trigram, after));
  EXPECT_EQ(before, after);
  IndexFile fresh;
  ASSERT_TRUE(fresh.Open(IndexPath(), reason)) << reason;
  EXPECT_GT(fresh.FileCount(), opened.FileCount());
}

// A disk that fills while the index is written (here: a file size limit,
// which fails the write as a full disk does) leaves the index as it was,
// and no half-written file beside it.
TEST_F(IndexTest, AFullDiskLeavesThePreviousIndex) {
  std::mt19937 random(19);
  FillTree(tree_, random);
  for (int file = 0; file < 200; ++file) tree_.File("more/m" + std::to_string(file) + ".txt", RandomText(random));
  Index();
  const std::string good = Slurp(IndexPath());
  tree_.File("more/changed.txt", "omega\n");
  const pid_t child = ::fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    IndexFile previous;
    std::string reason;
    IndexBuildRequest request;
    request.Files = &files_;
    request.Root = root_;
    request.IndexPath = IndexPath();
    request.Settled = 0;
    if (previous.Open(request.IndexPath, reason)) request.Previous = &previous;
    IndexBuildReport report;
    ::_exit(BuildIndex(request, report, reason) ? 0 : 3);
  }
  int raw = 0;
  ASSERT_EQ(::waitpid(child, &raw, 0), child);
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 3) << "the build reports the failed write";
  EXPECT_EQ(Slurp(IndexPath()), good);
  int files = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(IndexPath()).parent_path())) {
    static_cast<void>(entry);
    ++files;
  }
  EXPECT_EQ(files, 1) << "no temporary file is left";
  ExpectSameAsScan("after the failed write");
}

// Where a file left unread would change what is listed, the index is not
// used: inverted matching lists its lines, every byte as text reads past a
// 0x1A, --data measures its lines, and with --or a short string matches anywhere.
TEST_F(IndexTest, SearchesTheIndexCannotServeReadEveryFile) {
  std::mt19937 random(23);
  FillTree(tree_, random);
  tree_.File("late.txt", "early\x1a" "alpha late\n");
  Index();
  ASSERT_GT(Skipped("alpha"), 0);
  for (const std::vector<std::string>& flags :
       {std::vector<std::string>{"-v"}, {"-a"}, {"--data"}, {"--or", "-w"}, {"-P"}}) {
    std::vector<std::string> args{"--verbose", "--format=listing", "-r", "-n"};
    args.insert(args.end(), flags.begin(), flags.end());
    // A pattern's text is no literal its matches hold: "al.ha" finds alpha.
    const char* strings = flags.front() == "--or" ? "nothingatall zz" : flags.front() == "-P" ? "al.ha" : "alpha";
    args.insert(args.end(), {tree_.Path(), "*", strings});
    std::vector<std::string> scan = args;
    scan.insert(scan.begin(), "--no-index");
    const Outcome indexed = Run(args), scanned = Run(scan);
    EXPECT_EQ(indexed.out, scanned.out) << flags.front();
    EXPECT_EQ(indexed.err.find("leave"), std::string::npos) << flags.front() << indexed.err;
  }
}

// A cancelled build writes nothing: the index stays as it was.
TEST_F(IndexTest, ACancelledBuildLeavesTheIndex) {
  std::mt19937 random(29);
  FillTree(tree_, random);
  Index();
  const std::string good = Slurp(IndexPath());
  tree_.File("a/changed.txt", "omega\n");
  const std::atomic<bool> cancelled{true};
  std::string root, reason;
  IndexBuildReport report;
  EXPECT_FALSE(IndexTree(files_, tree_.Path(), 1, {}, root, report, reason, &cancelled));
  EXPECT_EQ(reason, "cancelled");
  EXPECT_EQ(Slurp(IndexPath()), good);
}

TEST_F(IndexTest, TheCommandsIndexListAndDrop) {
  tree_.File("a.txt", "alpha\n");
  const Outcome built = Run({"--index", tree_.Path()});
  EXPECT_EQ(built.status, 0) << built.err;
  EXPECT_NE(built.out.find(root_ + ": 1 files"), std::string::npos) << built.out;
  const Outcome status = Run({"--index-status"});
  EXPECT_NE(status.out.find(root_ + ": "), std::string::npos) << status.out;
  // What a killed build left is removed by the next; a running build's file stays.
  const std::string left = IndexPath() + ".tmp.2147483647", running = IndexPath() + ".tmp." + std::to_string(::getpid());
  std::ofstream(left) << "half";
  std::ofstream(running) << "half";
  EXPECT_EQ(Run({"--index", tree_.Path()}).status, 0);
  EXPECT_FALSE(fs::exists(left));
  EXPECT_TRUE(fs::exists(running));
  fs::remove(running);
  EXPECT_EQ(Run({"--drop-index", tree_.Path()}).status, 0);
  EXPECT_FALSE(fs::exists(IndexPath()));
  EXPECT_EQ(Run({"--drop-index", tree_.Path()}).status, 2);
  EXPECT_EQ(Run({"--index", tree_.Path(), "extra"}).status, 2);
  EXPECT_EQ(Run({"--index", tree_.Path("missing")}).status, 2);
}

}  // namespace
}  // namespace trovask
