// The Windows file system on a real folder: the listing with its attributes,
// names beyond ASCII, paths past MAX_PATH, the errors, links and the file
// left out.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "ListedEntries.h"
#include "ReadWhole.h"
#include "RecordingSink.h"
#include "TempTree.h"
#include "engine/api/ListingLimit.h"
#include "engine/windows/WindowsFileSystem.h"
#include "engine/windows/WindowsPath.h"

namespace trovask::testing {
namespace {

// The result points into entries, so the vector must outlive it: pass a named one, not a
// temporary. Names are compared with their case, and a missing name gives null.
const DirEntry* Find(const std::vector<DirEntry>& entries, const std::string& name) {
  for (const auto& e : entries)
    if (e.Name == name) return &e;
  return nullptr;
}

// A file made through the wide interface, as Explorer makes one.
void MakeFile(const std::wstring& path, const std::string& content) {
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  // A failed ASSERT leaves only this helper; the calling test runs on to its own checks.
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << ::GetLastError();
  DWORD written = 0;
  ASSERT_TRUE(::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr));
  ::CloseHandle(file);
}

// Folding is to upper case, and the place of _x.txt shows it: '_' (0x5F) lies after 'Z' (0x5A) but
// before 'a' (0x61), so folding to lower case would put it first. The mask ignores case too, and
// it picks folders as well as files, hence sub.txt.
TEST(WindowsFileSystem, ListsEveryEntryWithItsAttributesInFoldedNameOrder) {
  TempTree tree;
  for (const char* name : {"b.TXT", "a.txt", "_x.txt", "Z.txt", "readme", "h.txt", "s.txt"}) tree.File(name, "x");
  tree.Folder("sub.txt");
  tree.Folder("hiddendir");
  ASSERT_TRUE(::SetFileAttributesW(WideOf(tree.Path("h.txt")).c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(::SetFileAttributesW(WideOf(tree.Path("s.txt")).c_str(), FILE_ATTRIBUTE_SYSTEM));
  ASSERT_TRUE(::SetFileAttributesW(WideOf(tree.Path("hiddendir")).c_str(),
                                   FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN));
  WindowsFileSystem fs;
  EXPECT_EQ(fs.Style().Separator, u'\\');
  const auto txt = List(fs, tree.Path() + "\\*.TXT");
  EXPECT_EQ(Names(txt), (std::vector<std::string>{"a.txt", "b.TXT", "h.txt", "s.txt", "sub.txt", "Z.txt", "_x.txt"}));
  const auto all = List(fs, tree.Path() + "\\*.*");
  ASSERT_GE(all.size(), 2u);
  EXPECT_EQ(Names(all)[0], ".");
  EXPECT_EQ(Names(all)[1], "..");
  // Seven files, two folders and the entries "." and ".." make 11.
  EXPECT_EQ(all.size(), 11u) << "*.* lists names without a dot too";
  const DirEntry* hidden = Find(all, "h.txt");
  const DirEntry* system = Find(all, "s.txt");
  const DirEntry* plain = Find(all, "a.txt");
  const DirEntry* folder = Find(all, "sub.txt");
  const DirEntry* hiddenFolder = Find(all, "hiddendir");
  ASSERT_TRUE(hidden && system && plain && folder && hiddenFolder);
  EXPECT_TRUE(hidden->Hidden && !hidden->System && !hidden->IsDirectory);
  EXPECT_TRUE(system->System && !system->Hidden);
  EXPECT_TRUE(!plain->Hidden && !plain->System && !plain->IsDirectory && !plain->IsLink);
  EXPECT_TRUE(folder->IsDirectory && !folder->Hidden);
  EXPECT_TRUE(hiddenFolder->IsDirectory && hiddenFolder->Hidden);
}

TEST(WindowsFileSystem, NamesBeyondAsciiAreListedAsUtf8AndOpened) {
  TempTree tree;
  MakeFile(WideOf(tree.Path()) + L"\\caf\u00e9.txt", "au lait\n");
  MakeFile(WideOf(tree.Path()) + L"\\\u65e5\u672c.txt", "\u8a9e\n");
  WindowsFileSystem fs;
  const auto names = Names(List(fs, tree.Path() + "\\*.txt"));
  // U+00E9 becomes the two bytes C3 A9, and the two characters of the other name three bytes each,
  // so these are the UTF-8 forms of the wide names made above. Opening by the same spelling then
  // needs the conversion back to work as well.
  EXPECT_EQ(names, (std::vector<std::string>{"caf\xC3\xA9.txt", "\xE6\x97\xA5\xE6\x9C\xAC.txt"}));
  auto reader = fs.OpenRead(tree.Path() + "\\caf\xC3\xA9.txt");
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(ReadAll(*reader), "au lait\n");
  EXPECT_TRUE(reader->Close());
}

TEST(WindowsFileSystem, PathsPastMaxPathAreListedOpenedAndSearched) {
  TempTree tree;
  std::string deep = tree.Path();
  // Each round adds 41 characters, a backslash and 40 letters, until the path has at least 400,
  // well past MAX_PATH (260). The folders are made one by one because CreateDirectoryW creates
  // only the last part of a path.
  while (deep.size() < 400) {
    deep += "\\" + std::string(40, 'd');
    ASSERT_TRUE(::CreateDirectoryW(SystemPath(deep).c_str(), nullptr)) << ::GetLastError();
  }
  MakeFile(SystemPath(deep + "\\deep.txt"), "a needle down here\n");
  WindowsFileSystem fs;
  EXPECT_EQ(fs.FolderError(deep + "\\"), 0);
  EXPECT_EQ(Names(List(fs, deep + "\\*.txt")), (std::vector<std::string>{"deep.txt"}));
  auto reader = fs.OpenRead(deep + "\\deep.txt");
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(ReadAll(*reader), "a needle down here\n");

  SearchOptions options;
  options.SearchSubs = true;
  const auto lines = ListedLines(SearchRequest{FromUtf8(tree.Path()), u"*.txt", u"needle", options}, fs);
  ASSERT_GE(lines.size(), 2u);
  // The heading is cut to the listing's limit.
  EXPECT_EQ(lines[0], UpperCasedAZ(deep + "\\deep.txt:\n").substr(0, ListingLimit)) << "upper-cased, with backslashes";
  EXPECT_EQ(lines[1], "a needle down here");
}

TEST(WindowsFileSystem, FailuresComeAsTheReasonsTheListingShows) {
  TempTree tree;
  const std::string file = tree.File("a.txt", "x");
  WindowsFileSystem fs;
  int error = 0;
  EXPECT_EQ(fs.FolderError(tree.Path("missing") + "\\"), ENOENT);
  EXPECT_EQ(fs.FolderError(file + "\\"), ENOTDIR);
  EXPECT_EQ(fs.FolderError(file + "/\\"), ENOTDIR) << "a slash typed after a file's name";
  EXPECT_EQ(fs.FolderError(tree.Path() + "\\"), 0);
  EXPECT_EQ(fs.ListFolder(tree.Path("missing") + "\\"), nullptr);
  EXPECT_EQ(fs.OpenFile(tree.Path("missing.txt"), error), nullptr);
  EXPECT_EQ(error, ENOENT);
  tree.Folder("dir");
  EXPECT_EQ(fs.OpenFile(tree.Path("dir"), error), nullptr);
  // Windows refuses a plain open of a folder with access denied, which ErrnoOfWin32 turns into
  // EACCES, so EISDIR tells a folder from a file without permission.
  EXPECT_EQ(error, EISDIR);
  // A file another program holds without sharing it.
  const HANDLE locked = ::CreateFileW(WideOf(file).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  // Share mode 0 refuses other opens for as long as this handle lives, so without it the next
  // check would find a file that opens.
  ASSERT_NE(locked, INVALID_HANDLE_VALUE);
  EXPECT_EQ(fs.OpenFile(file, error), nullptr);
  EXPECT_EQ(error, EBUSY);
  ::CloseHandle(locked);
  // With the lock gone the same path opens, so EBUSY came from the other handle and not from the
  // file itself.
  EXPECT_NE(fs.OpenFile(file, error), nullptr);
  EXPECT_EQ(ErrnoOfWin32(ERROR_ACCESS_DENIED), EACCES);
  EXPECT_EQ(ErrnoOfWin32(ERROR_FILENAME_EXCED_RANGE), ENAMETOOLONG);
  EXPECT_EQ(ErrnoOfWin32(ERROR_CRC), EIO);
}

TEST(WindowsFileSystem, FileIsReadOnlyUpToTheSizeItHadWhenOpened) {
  TempTree tree;
  const std::string path = tree.File("growing.txt", "first line\nsecond\n");
  WindowsFileSystem fs;
  auto reader = fs.OpenRead(path);
  ASSERT_NE(reader, nullptr);
  // "first line\n" has 11 bytes and "second\n" has 7, which makes 18.
  EXPECT_EQ(reader->SizeAtOpen(), 18u);
  // The temporary stream writes and closes at the end of this statement, so the 20 added bytes are
  // meant to be in place before ReadAll starts, yet only the first 18 may come back.
  std::ofstream(path, std::ios::binary | std::ios::app) << "appended while read\n";
  EXPECT_EQ(ReadAll(*reader), "first line\nsecond\n");
  // Stopping at the recorded size counts as a normal end, not as a failed read.
  EXPECT_FALSE(reader->ReadFailed());
}

TEST(WindowsFileSystem, TheFileLeftOutIsNeitherListedNorOpenedWhateverItsCase) {
  TempTree tree;
  const std::string out = tree.File("out.txt", "needle\n");
  tree.File("other.txt", "needle\n");
  tree.File("sub\\out.txt", "needle\n");  // the same name, another file
  const HANDLE handle = ::CreateFileW(WideOf(out).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  // The identity is taken from the open handle but kept as a value, so it is still there to use
  // after the handle is closed.
  const auto identity = WindowsFileSystem::IdentityOf(handle);
  ::CloseHandle(handle);
  ASSERT_TRUE(identity.has_value());
  WindowsFileSystem fs;
  // The name is given in capitals although the file is out.txt, so case must not matter in it.
  // sub\out.txt has the same name but another identity, so a match by name alone would wrongly
  // drop it too.
  fs.LeaveOut(*identity, "OUT.TXT");
  EXPECT_EQ(Names(List(fs, tree.Path() + "\\*.txt")), (std::vector<std::string>{"other.txt"}));
  EXPECT_EQ(Names(List(fs, tree.Path("sub") + "\\*.txt")), (std::vector<std::string>{"out.txt"}));
  int error = 0;
  EXPECT_EQ(fs.OpenFile(out, error), nullptr);
  // The handle was closed above, so EBUSY comes from leaving the file out, not from a sharing
  // conflict.
  EXPECT_EQ(error, EBUSY);
  EXPECT_NE(fs.OpenFile(tree.Path("sub\\out.txt"), error), nullptr);
}

// A link back up the tree would make a walk that follows links loop.
TEST(WindowsFileSystem, ALinkToAFolderIsListedAsALinkAndNeverEntered) {
  TempTree tree;
  tree.File("top\\a.txt", "needle\n");
  const std::wstring link = WideOf(tree.Path("top\\loop"));
  if (!::CreateSymbolicLinkW(link.c_str(), WideOf(tree.Path("top")).c_str(),
                             SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
    GTEST_SKIP() << "this system makes no symbolic links here (error " << ::GetLastError()
                 << "): needs Developer Mode or the privilege to create them";
  // Wine 8 answers success and makes nothing.
  if (::GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES)
    GTEST_SKIP() << "the system said it made the link, but made none (Wine)";
  WindowsFileSystem fs;
  const DirEntry* entry = nullptr;
  const auto all = List(fs, tree.Path("top") + "\\*.*");
  entry = Find(all, "loop");
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->IsDirectory);
  // The entry is a folder and a link at once, so IsDirectory alone cannot tell the walk to stay
  // out.
  EXPECT_TRUE(entry->IsLink);
  SearchOptions options;
  options.SearchSubs = true;
  const auto lines = ListedLines(SearchRequest{FromUtf8(tree.Path("top")), u"*.txt", u"needle", options}, fs);
  ASSERT_FALSE(lines.empty());
  // a.txt lies directly in top, and a folder's files are searched before its subfolders, so its
  // heading is the first line.
  EXPECT_EQ(lines[0], UpperCasedAZ(tree.Path("top")) + "\\A.TXT:\n");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "needle\n"), 1) << "listed once: the link is not entered";
}

}  // namespace
}  // namespace trovask::testing
