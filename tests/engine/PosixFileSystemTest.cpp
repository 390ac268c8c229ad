#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TempTree.h"
#include "engine/PosixFileSystem.h"

namespace trovask::testing {
namespace {

std::vector<DirEntry> List(PosixFileSystem& fs, const std::string& pattern) {
  std::vector<DirEntry> out;
  auto search = fs.FindEntries(FromUtf8(pattern));
  while (auto e = search->Next()) out.push_back(*e);
  return out;
}

std::vector<std::string> Names(const std::vector<DirEntry>& entries) {
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(ToUtf8(e.Name));
  return names;
}

TEST(PosixFileSystem, ListsByFoldedNameWithDotEntriesAndMaskWithoutCase) {
  TempTree tree;
  for (const char* name : {"b.TXT", "B.txt", "a.txt", "_x.txt", "Z.txt", "readme"}) tree.File(name, "x");
  tree.Folder("sub.txt");
  PosixFileSystem fs;
  EXPECT_EQ(Names(List(fs, tree.Path() + "/*.txt")),
            (std::vector<std::string>{"a.txt", "B.txt", "b.TXT", "sub.txt", "Z.txt", "_x.txt"}));
  const auto all = List(fs, tree.Path() + "/*.*");
  EXPECT_EQ(Names(all).front(), ".");
  EXPECT_EQ(Names(all)[1], "..");
  EXPECT_EQ(all.size(), 9u) << "*.* lists names without a dot too";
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
    for (const auto& e : entries) if (ToUtf8(e.Name) == name) return e;
    return DirEntry{};
  };
  EXPECT_TRUE(find(".hidden").Hidden);
  EXPECT_TRUE(find("linkdir").IsDirectory);
  EXPECT_TRUE(find("linkdir").IsLink);
  EXPECT_FALSE(find("dangling").IsDirectory);
  EXPECT_EQ(fs.OpenRead(FromUtf8(tree.Path("dangling"))), nullptr);
  EXPECT_EQ(fs.OpenRead(FromUtf8(tree.Path("fifo"))), nullptr) << "never blocks, never reads a FIFO";
  EXPECT_EQ(fs.OpenRead(FromUtf8(tree.Path("zero"))), nullptr);
  EXPECT_EQ(fs.OpenRead(FromUtf8(tree.Path("dir"))), nullptr);
}

TEST(PosixFileSystem, NamesThatAreNotUtf8AreListedAndOpened) {
  TempTree tree;
  const std::string name = "bad\xFF\xFEname.txt";
  tree.File(name, "content\n");
  PosixFileSystem fs;
  const auto entries = List(fs, tree.Path() + "/*.txt");
  ASSERT_EQ(entries.size(), 1u);
  auto reader = fs.OpenRead(FromUtf8(tree.Path()) + u"/" + entries[0].Name);
  ASSERT_NE(reader, nullptr);
  unsigned char buffer[16];
  EXPECT_EQ(reader->Read(buffer, sizeof buffer), 8u);
  EXPECT_TRUE(reader->Close());
}

std::string ReadAll(FileReader& reader) {
  std::string all;
  unsigned char buffer[7];  // small reads, so the size limit falls inside one
  while (const std::size_t got = reader.Read(buffer, sizeof buffer))
    all.append(reinterpret_cast<const char*>(buffer), got);
  return all;
}

TEST(PosixFileSystem, FileIsReadOnlyUpToTheSizeItHadWhenOpened) {
  TempTree tree;
  const std::string path = tree.File("growing.txt", "first line\nsecond\n");
  PosixFileSystem fs;
  auto reader = fs.OpenRead(FromUtf8(path));
  ASSERT_NE(reader, nullptr);
  std::ofstream(path, std::ios::binary | std::ios::app) << "appended while read\n";
  EXPECT_EQ(ReadAll(*reader), "first line\nsecond\n");
  EXPECT_FALSE(reader->ReadFailed());
}

TEST(PosixFileSystem, FileOfSizeZeroWhenOpenedIsReadToItsEnd) {
  TempTree tree;
  const std::string path = tree.File("empty-then-filled.txt", "");
  PosixFileSystem fs;
  auto reader = fs.OpenRead(FromUtf8(path));
  ASSERT_NE(reader, nullptr);
  std::ofstream(path, std::ios::binary) << "written after opening\n";
  EXPECT_EQ(ReadAll(*reader), "written after opening\n") << "as a procfs file, whose size is 0";
  auto status = fs.OpenRead(u"/proc/self/status");
  ASSERT_NE(status, nullptr);
  EXPECT_NE(ReadAll(*status).find("Name:"), std::string::npos);
}

TEST(PosixFileSystem, MissingFolderYieldsNothing) {
  PosixFileSystem fs;
  EXPECT_TRUE(List(fs, "/nonexistent-trovask-folder/*.*").empty());
}

}  // namespace
}  // namespace trovask::testing
