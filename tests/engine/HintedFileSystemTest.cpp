#include "engine/posix/HintedFileSystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PageCache.h"
#include "ReadWhole.h"
#include "TempTree.h"
#include "support/MemoryFileSystem.h"

namespace trovask::testing {
namespace {

// A file system of every kind of entry the core can tell apart, spelled
// with backslashes, so that a decorator that assumed its own path style
// would be found out.
void Fill(MemoryFileSystem& fs) {
  fs.AddFile(u"\\Src\\a.txt", "one\r\ntwo\r\n");
  fs.AddFile(u"\\Src\\.h.txt", "hidden\n", {.Hidden = true});
  fs.AddFile(u"\\Src\\sys.dat", "system\n", {.System = true});
  fs.AddFile(u"\\Src\\locked.txt", "x", {.FailOpen = true});
  fs.AddFile(u"\\Src\\bad.txt", "partial", {.FailRead = true});
  fs.AddFile(u"\\Src\\close.txt", "c\n", {.FailClose = true});
  fs.AddFile(u"\\Src\\Sub\\b.txt", "b\n");
  fs.AddFolder(u"\\Src\\Shut", {.Unlistable = true});
  fs.SetStandardInput("piped\n");
}

std::string Listing(FileSystem& fs, const std::string& folder) {
  std::string out;
  const FolderListing listing = fs.ListFolder(folder);
  if (!listing) return "(cannot be listed)";
  for (const DirEntry& e : *listing)
    out += e.Name + (e.IsDirectory ? "/" : "") + (e.Hidden ? " hidden" : "") + (e.System ? " system" : "") + ";";
  return out;
}

// Everything a reader tells, read to its end and closed.
std::string Reading(std::unique_ptr<FileReader> file, int error) {
  if (!file) return "not opened, error " + std::to_string(error);
  const std::string content = ReadAll(*file);
  const bool failed = file->ReadFailed();
  const bool closed = file->Close();
  return content + " size " + std::to_string(file->SizeAtOpen()) + (failed ? " read failed" : "") +
         (closed ? "" : " close failed") + " error " + std::to_string(file->Error());
}

std::string Opening(FileSystem& fs, const std::string& path) {
  int error = 0;
  auto file = fs.OpenFile(path, error);
  return Reading(std::move(file), error);
}

struct Call {
  const char* What;
  std::function<std::string(FileSystem&)> Run;
};

const std::vector<Call>& CoreCalls() {
  static const std::vector<Call> calls = {
      {"style", [](FileSystem& fs) { return ToUtf8(Text(1, fs.Style().Separator)) + (fs.Style().ColonStartsMask ? " colon" : ""); }},
      {"list a folder", [](FileSystem& fs) { return Listing(fs, "\\Src\\"); }},
      {"list a subfolder", [](FileSystem& fs) { return Listing(fs, "\\Src\\Sub\\"); }},
      {"list an unlistable folder", [](FileSystem& fs) { return Listing(fs, "\\Src\\Shut\\"); }},
      {"list a missing folder", [](FileSystem& fs) { return Listing(fs, "\\None\\"); }},
      {"find entries", [](FileSystem& fs) {
         std::string names;
         for (auto search = fs.FindEntries("\\Src\\*.txt"); auto e = search->Next();) names += e->Name + ";";
         return names;
       }},
      {"status of a folder", [](FileSystem& fs) { return std::to_string(fs.FolderError("\\Src\\")); }},
      {"status of an unlistable folder", [](FileSystem& fs) { return std::to_string(fs.FolderError("\\Src\\Shut\\")); }},
      {"status of a file", [](FileSystem& fs) { return std::to_string(fs.FolderError("\\Src\\a.txt\\")); }},
      {"status of a missing folder", [](FileSystem& fs) { return std::to_string(fs.FolderError("\\None\\")); }},
      {"open a file", [](FileSystem& fs) { return Opening(fs, "\\Src\\a.txt"); }},
      {"open a file that refuses", [](FileSystem& fs) { return Opening(fs, "\\Src\\locked.txt"); }},
      {"open a missing file", [](FileSystem& fs) { return Opening(fs, "\\Src\\none.txt"); }},
      {"open a folder", [](FileSystem& fs) { return Opening(fs, "\\Src\\Sub"); }},
      {"read a failing file", [](FileSystem& fs) { return Opening(fs, "\\Src\\bad.txt"); }},
      {"close a failing file", [](FileSystem& fs) { return Opening(fs, "\\Src\\close.txt"); }},
      {"standard input", [](FileSystem& fs) {
         int error = 0;
         auto file = fs.OpenStandardInput(error);
         return Reading(std::move(file), error);
       }},
  };
  return calls;
}

// Over another file system than the real one, every call of the core is
// handed on as it was made and gives what the inner file system gives; the
// hints find the cache warm, and neither list nor open anything.
TEST(HintedFileSystem, HandsTheCoreOnToAnyFileSystemUnchanged) {
  MemoryFileSystem bare(WindowsPathStyle);
  Fill(bare);
  for (const bool owned : {false, true}) {
    SCOPED_TRACE(owned ? "owning its inner file system" : "over a borrowed one");
    auto inner = std::make_unique<MemoryFileSystem>(WindowsPathStyle);
    Fill(*inner);
    MemoryFileSystem& under = *inner;
    auto hinted = owned ? std::make_unique<HintedFileSystem>(std::move(inner)) : std::make_unique<HintedFileSystem>(under);
    hinted->SearchStarts();
    hinted->WillOpen("\\Src\\a.txt");
    hinted->WillList("\\Src\\Sub\\");
    EXPECT_EQ(hinted->HintsAhead(), 0u);
    const std::size_t listedBefore = bare.Listed().size(), openedBefore = bare.Opened().size();
    for (const Call& call : CoreCalls()) EXPECT_EQ(call.Run(*hinted), call.Run(bare)) << call.What;
    const auto opener = hinted->MakeOpener();
    for (const std::string path : {"\\Src\\a.txt", "\\Src\\locked.txt", "\\Src\\Sub"}) {
      int error = 0;
      auto file = opener->Open(path, error);
      EXPECT_EQ(Reading(std::move(file), error), Opening(bare, path)) << path;
    }
    const std::vector<Text> listed = bare.Listed(), opened = bare.Opened();
    EXPECT_EQ(under.Listed(), std::vector<Text>(listed.begin() + listedBefore, listed.end()));
    EXPECT_EQ(under.Opened(), std::vector<Text>(opened.begin() + openedBefore, opened.end()));
    EXPECT_EQ(under.OpenFiles(), 0);
  }
}

// A file whose pages are not in the cache is read whole, in reads that may
// give less than asked. Once enough reads miss (not one among many found
// in the cache), the file system reads the files the walk will open next
// into the cache, until a new search starts.
TEST(HintedFileSystem, ColdFileIsReadWholeAndTheFilesPlannedNextAreReadAhead) {
  TempTree tree;
  std::string content;
  for (int i = 0; content.size() < 700000; ++i) content += "line " + std::to_string(i) + " alpha beta\n";
  const std::string cold = tree.File("cold.txt", content);
  const std::string next = tree.File("next.txt", content);
  std::vector<std::string> small;
  for (std::size_t i = 0; i < CachePrefetch::LeastMisses; ++i)
    small.push_back(tree.File("small" + std::to_string(i) + ".txt", content.substr(0, 20000)));
  DropPages(cold);
  DropPages(next);
  for (const std::string& path : small) DropPages(path);
  PosixFileSystem posix;
  HintedFileSystem fs(posix);
  fs.WillOpen((cold));  // the cache looks warm so far: nothing is read ahead
  auto reader = fs.OpenRead((cold));
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(ReadAll(*reader), content);
  EXPECT_FALSE(reader->ReadFailed());
  EXPECT_TRUE(reader->Close());
  HintedFileSystem planned(posix);
  for (const std::string& path : small) {  // each read whole in one read, which misses
    planned.WillOpen((next));  // still warm: nothing is read ahead
    auto file = planned.OpenRead((path));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadAllIn(*file, 1 << 20), content.substr(0, 20000));
  }
  EXPECT_FALSE(FirstPageCached(next));
  EXPECT_EQ(fs.HintsAhead(), 0u) << "a few misses among many reads: still warm";
  fs.WillOpen((next));
  EXPECT_GT(planned.HintsAhead(), 0u);
  planned.WillOpen((next));
  EXPECT_TRUE(FirstPageComesIn(next));
  auto again = planned.OpenRead((next));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(ReadAll(*again), content);
  planned.SearchStarts();
  EXPECT_EQ(planned.HintsAhead(), 0u) << "a new search starts warm";
}

// One thread's opener keeps the folder's handle from file to file; whatever
// the order of folders, each open gives its own file, and one that fails
// says why as an open by path does, plain or behind the hints.
TEST(HintedFileSystem, OpenerOpensEachFileOfEachFolderOrSaysWhyNot) {
  TempTree tree;
  tree.Folder("a");
  tree.Folder("b");
  for (const char* name : {"a/1", "a/2", "b/1", "3"}) tree.File(name, name);
  tree.Folder("a/sub");
  std::filesystem::create_symlink(tree.Path("b"), tree.Path("link"));
  std::filesystem::create_symlink(tree.Path("missing"), tree.Path("a/dangling"));
  ASSERT_EQ(::mkfifo(tree.Path("a/fifo").c_str(), 0600), 0);
  PosixFileSystem posix;
  HintedFileSystem fs(posix);
  const auto opener = fs.MakeOpener();
  const std::vector<std::pair<std::string, std::string>> opens = {
      {"a/1", "a/1"}, {"a/2", "a/2"}, {"b/1", "b/1"}, {"a/1", "a/1"}, {"3", "3"}, {"link/1", "b/1"}};
  for (const auto& [relative, content] : opens) {
    int error = 0;
    auto file = opener->Open(tree.Path(relative), error);
    ASSERT_NE(file, nullptr) << relative;
    EXPECT_EQ(ReadAll(*file), content) << relative;
    auto byPath = fs.OpenRead((tree.Path(relative)));
    ASSERT_NE(byPath, nullptr) << relative;
    EXPECT_EQ(ReadAll(*byPath), content) << relative;
  }
  for (const char* relative : {"a/missing", "missing/1", "a/sub", "3/1", "a/dangling", "a/fifo"}) {
    int plain = 0, hinted = 0, byOpener = 0;
    EXPECT_EQ(posix.OpenFile((tree.Path(relative)), plain), nullptr);
    EXPECT_EQ(fs.OpenFile((tree.Path(relative)), hinted), nullptr);
    EXPECT_EQ(opener->Open(tree.Path(relative), byOpener), nullptr);
    EXPECT_EQ(hinted, plain) << relative;
    EXPECT_EQ(byOpener, plain) << relative;
    EXPECT_NE(plain, 0) << relative;
  }
}

}  // namespace
}  // namespace trovask::testing
