#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ListedEntries.h"
#include "ReadWhole.h"
#include "TempTree.h"
#include "engine/file/SortedEntries.h"
#include "engine/posix/HintedFileSystem.h"
#include "engine/posix/PosixFileSystem.h"

namespace trovask::testing {
namespace {

TEST(PosixFileSystem, ListsByFoldedNameWithDotEntriesAndMaskWithoutCase) {
  TempTree tree;
  for (const char* name : {"b.TXT", "B.txt", "a.txt", "_x.txt", "Z.txt", "readme"}) tree.File(name, "x");
  tree.Folder("sub.txt");
  PosixFileSystem fs;
  // Names sort as if in upper case, which puts "_" (0x5F) after "Z" (0x5A). B.txt and b.TXT are
  // equal that way, and the raw bytes then put "B" first.
  EXPECT_EQ(Names(List(fs, tree.Path() + "/*.txt")),
            (std::vector<std::string>{"a.txt", "B.txt", "b.TXT", "sub.txt", "Z.txt", "_x.txt"}));
  const auto all = List(fs, tree.Path() + "/*.*");
  EXPECT_EQ(Names(all).front(), ".");
  EXPECT_EQ(Names(all)[1], "..");
  // Six files, sub.txt and the two dot entries make nine.
  EXPECT_EQ(all.size(), 9u) << "*.* lists names without a dot too";
}

// A temporary folder (tmpfs or ext4 without casefold) keeps case; a folder
// that cannot be opened cannot be told to ignore it.
TEST(PosixFileSystem, TellsWhetherAFoldersNamesIgnoreCase) {
  TempTree tree;
  PosixFileSystem fs;
  EXPECT_FALSE(fs.NamesIgnoreCase(tree.Path() + "/"));
  EXPECT_FALSE(fs.NamesIgnoreCase(tree.Path() + "/nowhere/"));
  EXPECT_FALSE(fs.NamesIgnoreCase(""));
}

TEST(PosixFileSystem, DescribesHiddenFoldersLinksAndLeavesOutSpecialFiles) {
  TempTree tree;
  tree.File(".hidden", "x");
  tree.Folder("dir");
  tree.File("file", "x");
  std::filesystem::create_symlink(tree.Path("dir"), tree.Path("linkdir"));
  std::filesystem::create_symlink(tree.Path("missing"), tree.Path("dangling"));
  ASSERT_EQ(::mkfifo(tree.Path("fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", tree.Path("zero"));
  PosixFileSystem fs;
  const auto entries = List(fs, tree.Path() + "/*");
  EXPECT_EQ(Names(entries), (std::vector<std::string>{".", "..", ".hidden", "dangling", "dir", "file", "linkdir"}));
  const auto find = [&](const char* name) {
    for (const auto& e : entries) if (e.Name == name) return e;
    return DirEntry{};
  };
  EXPECT_TRUE(find(".hidden").Hidden);
  EXPECT_TRUE(find("linkdir").IsDirectory);
  EXPECT_TRUE(find("linkdir").IsLink);
  EXPECT_FALSE(find("dangling").IsDirectory);
  EXPECT_EQ(fs.OpenRead((tree.Path("dangling"))), nullptr);
  EXPECT_EQ(fs.OpenRead((tree.Path("fifo"))), nullptr) << "never blocks, never reads a FIFO";
  EXPECT_EQ(fs.OpenRead((tree.Path("zero"))), nullptr);
  EXPECT_EQ(fs.OpenRead((tree.Path("dir"))), nullptr);
}

// Names are kept as their bytes, but listed in their texts' order (16-bit,
// a-z folded), which differs from the bytes' order past ASCII: a stray byte
// reads as U+DC80..U+DCFF, a character above U+FFFF as two units from U+D800.
TEST(PosixFileSystem, NamesAsBytesSortInTheOrderOfTheirTexts) {
  const std::vector<std::string> pieces = {"a", "B", "b", "_", "\xC3\xA9", "\xC3", "\xFF", "\xEE\x80\x80",
                                           "\xF0\x9F\x98\x80", "\xE6\x97\xA5", "~", "0"};
  std::mt19937 random(7);
  std::vector<DirEntry> entries;
  for (int i = 0; i < 3000; ++i) {
    std::string name;
    for (int length = 1 + int(random() % 4); length > 0; --length) name += pieces[random() % pieces.size()];
    entries.push_back(DirEntry{name});
  }
  const auto byText = [](const DirEntry& a, const DirEntry& b) {
    const Text x = FromUtf8(a.Name), y = FromUtf8(b.Name);
    const Text upperX = UpperCasedAZ(x), upperY = UpperCasedAZ(y);
    return upperX != upperY ? upperX < upperY : x < y;
  };
  for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
    const DirEntry& a = entries[i];
    const DirEntry& b = entries[i + 1];
    EXPECT_EQ(ComesBefore(a, b), byText(a, b)) << a.Name << " / " << b.Name;
    EXPECT_EQ(ComesBefore(b, a), byText(b, a)) << b.Name << " / " << a.Name;
  }
}

// Out of descriptors, an open waits a while for one that another thread is
// about to let go of, instead of taking the file for one it cannot open.
TEST(PosixFileSystem, AnOpenWaitsForADescriptorAboutToBeLetGo) {
  TempTree tree;
  const std::string path = tree.File("a.txt", "x\n");
  PosixFileSystem fs;
  ASSERT_NE(fs.OpenRead(path), nullptr);  // whatever a first open sets up (a sanitizer's caches) is set up
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  int highest = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(highest, 0);
  rlimit lowered = saved;
  lowered.rlim_cur = static_cast<rlim_t>(highest) + 4;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
  std::vector<int> held{highest};
  // The thread runs before the descriptors run out: a sanitizer's checks of
  // its start need descriptors of their own.
  std::atomic<int> stage{0};
  std::thread letGo([&held, &stage] {
    stage = 1;
    while (stage != 2) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::close(held.back());
  });
  while (stage != 1) std::this_thread::yield();
  for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) held.push_back(fd);
  stage = 2;
  auto reader = fs.OpenRead(path);
  letGo.join();
  held.pop_back();
  for (const int fd : held) ::close(fd);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  ASSERT_NE(reader, nullptr) << "the open gave up at once";
  EXPECT_EQ(ReadAll(*reader), "x\n");
}

TEST(PosixFileSystem, NamesThatAreNotUtf8AreListedAndOpened) {
  TempTree tree;
  const std::string name = "bad\xFF\xFEname.txt";
  tree.File(name, "content\n");
  PosixFileSystem fs;
  const auto entries = List(fs, tree.Path() + "/*.txt");
  ASSERT_EQ(entries.size(), 1u);
  auto reader = fs.OpenRead(tree.Path() + "/" + entries[0].Name);
  ASSERT_NE(reader, nullptr);
  unsigned char buffer[16];
  EXPECT_EQ(reader->Read(buffer, sizeof buffer), 8u);
  EXPECT_TRUE(reader->Close());
}

// Behind HintedFileSystem a reader first asks the page cache alone: what it
// reads must not depend on that.
template <class Check>
void PlainAndHinted(const Check& check) {
  PosixFileSystem plain;
  HintedFileSystem hinted(plain);
  for (FileSystem* fs : {static_cast<FileSystem*>(&plain), static_cast<FileSystem*>(&hinted)}) {
    SCOPED_TRACE(fs == &plain ? "plain" : "hinted");
    check(*fs);
  }
}

TEST(PosixFileSystem, FileIsReadOnlyUpToTheSizeItHadWhenOpened) {
  PlainAndHinted([](FileSystem& fs) {
    TempTree tree;
    const std::string path = tree.File("growing.txt", "first line\nsecond\n");
    auto reader = fs.OpenRead((path));
    ASSERT_NE(reader, nullptr);
    std::ofstream(path, std::ios::binary | std::ios::app) << "appended while read\n";
    EXPECT_EQ(ReadAll(*reader), "first line\nsecond\n");
    EXPECT_FALSE(reader->ReadFailed());
  });
}

// As on procfs and sysfs, whose files have size 0: up to 1 MiB, and the
// reader tells when it left more unread.
TEST(PosixFileSystem, FileOfSizeZeroWhenOpenedIsReadUpToTheLimit) {
  PlainAndHinted([](FileSystem& fs) {
    TempTree tree;
    const std::string small = tree.File("empty-then-filled.txt", "");
    auto reader = fs.OpenRead((small));
    ASSERT_NE(reader, nullptr);
    std::ofstream(small, std::ios::binary) << "written after opening\n";
    EXPECT_EQ(ReadAll(*reader), "written after opening\n");
    EXPECT_FALSE(reader->Cut());

    for (const std::size_t size : {UnsizedReadLimit, UnsizedReadLimit + 1}) {
      const std::string large = tree.File("large-" + std::to_string(size), "");
      auto big = fs.OpenRead((large));
      ASSERT_NE(big, nullptr);
      std::ofstream(large, std::ios::binary) << std::string(size, 'x');
      EXPECT_EQ(ReadAll(*big).size(), UnsizedReadLimit);
      EXPECT_EQ(big->Cut(), size > UnsizedReadLimit) << size;
    }

    auto status = fs.OpenRead("/proc/self/status");
    ASSERT_NE(status, nullptr);
    EXPECT_NE(ReadAll(*status).find("Name:"), std::string::npos);
    EXPECT_FALSE(status->Cut());
    if (auto pagemap = fs.OpenRead("/proc/self/pagemap")) {  // 256 GiB, if it were read whole
      EXPECT_LE(ReadAll(*pagemap).size(), UnsizedReadLimit);
    }
  });
}

// They lead to whatever the process holds open, the search's own files too.
TEST(PosixFileSystem, LinksToOpenDescriptorsAndMappedFilesAreNotListed) {
  TempTree tree;
  PosixFileSystem fs;
  auto held = fs.OpenRead((tree.File("held.txt", "x\n")));
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(List(fs, tree.Path() + "/*.*").size(), 3u) << "a plain folder first: its device is known not procfs";
  const std::string task = "/proc/self/task/" + std::to_string(::gettid());
  for (const std::string& folder : std::vector<std::string>{"/proc/self/fd/", "/proc/self/map_files/", task + "/fd/"}) {
    EXPECT_EQ(Names(List(fs, folder + "*.*")), (std::vector<std::string>{".", ".."})) << folder;
  }
  EXPECT_GT(List(fs, "/proc/self/fdinfo/*.*").size(), 2u) << "only the links are left out";
  EXPECT_FALSE(List(fs, "/proc/self/*.*").empty());
}

// The walk lists a folder three times in a row and the listing is read once
// while the folder stays as it was; any change in between is seen.
TEST(PosixFileSystem, ListingAFolderAgainSeesWhatChangedMeanwhile) {
  TempTree tree;
  tree.File("a.txt", "x");
  PosixFileSystem fs;
  const std::string all = tree.Path() + "/*.*";
  const auto tick = [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };  // past a timestamp's grain
  EXPECT_EQ(Names(List(fs, all)), (std::vector<std::string>{".", "..", "a.txt"}));
  tick();
  tree.File("b.txt", "x");
  EXPECT_EQ(Names(List(fs, all)), (std::vector<std::string>{".", "..", "a.txt", "b.txt"}));
  tick();
  std::filesystem::remove(tree.Path("a.txt"));
  EXPECT_EQ(Names(List(fs, all)), (std::vector<std::string>{".", "..", "b.txt"}));
  // Another folder put in its place, in the same instant.
  tree.Folder("other");
  tree.File("other/c.txt", "x");
  std::filesystem::rename(tree.Path(), tree.Path() + ".old");
  std::filesystem::rename(tree.Path() + ".old/other", tree.Path());
  EXPECT_EQ(Names(List(fs, all)), (std::vector<std::string>{".", "..", "c.txt"}));
  std::filesystem::rename(tree.Path(), tree.Path() + ".old/other");
  std::filesystem::rename(tree.Path() + ".old", tree.Path());
}

// The walk keeps a folder's search open while it lists the folders below:
// each search goes on over its own folder's entries.
TEST(PosixFileSystem, SearchGoesOnOverItsFolderWhileOthersAreListed) {
  TempTree tree;
  for (const char* name : {"a/1.txt", "a/2.txt", "a/3.c", "b/4.txt"}) tree.File(name, "x");
  PosixFileSystem fs;
  auto outer = fs.FindEntries((tree.Path("a") + "/*.txt"));
  std::vector<std::string> seen{outer->Next()->Name};
  EXPECT_EQ(Names(List(fs, tree.Path("b") + "/*.txt")), (std::vector<std::string>{"4.txt"}));
  auto again = fs.FindEntries((tree.Path("a") + "/*"));  // the same folder, the other mask
  EXPECT_EQ(Names(List(fs, tree.Path("b") + "/*.*")), (std::vector<std::string>{".", "..", "4.txt"}));
  while (auto entry = outer->Next()) seen.push_back(entry->Name);
  EXPECT_EQ(seen, (std::vector<std::string>{"1.txt", "2.txt"}));
  std::vector<std::string> all;
  while (auto entry = again->Next()) all.push_back(entry->Name);
  EXPECT_EQ(all, (std::vector<std::string>{".", "..", "1.txt", "2.txt", "3.c"}));
}

TEST(PosixFileSystem, MissingFolderYieldsNothing) {
  PosixFileSystem fs;
  // Not even the dot entries are given for a folder that does not exist.
  EXPECT_TRUE(List(fs, "/nonexistent-trovask-folder/*.*").empty());
}

}  // namespace
}  // namespace trovask::testing
