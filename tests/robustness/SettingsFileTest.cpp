// The settings file's writer when writing fails: the file that was there
// stays whole. The cases that a user of the window meets are in
// tst_settings_robustness.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "ChildProcess.h"
#include "TempTree.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsStore.h"

namespace trovask::testing {
namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

Settings Changed() {
  Settings s{u"/srv/new", u"*.log", u"new strings", {}};
  s.Options.WholeWord = true;
  return s;
}

const std::string GoodFile = FormatSettings(Settings{u"/srv/old", u"*.txt", u"old", {}});

std::size_t EntriesIn(const fs::path& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(SettingsWriter, AFullDiskLeavesTheOldFileWholeAndNoTemporaryBehind) {
  TempTree tree;
  const fs::path path = tree.File("trovask/Trovask.ini", GoodFile);
  const ChildResult child = RunInChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG, as on a full disk
    const rlimit small{100, 100};
    ::setrlimit(RLIMIT_FSIZE, &small);
    return std::string(WriteSettings(path, Changed()) ? "written" : "not written");
  }, 30);
  EXPECT_EQ(child.Output, "not written");
  EXPECT_EQ(Contents(path), GoodFile);
  EXPECT_EQ(EntriesIn(path.parent_path()), 1u);
}

TEST(SettingsWriter, AReadOnlyFileIsLeftAsItIs) {
  TempTree tree;
  ::chmod(tree.Path().c_str(), 0755);
  const fs::path path = tree.File("trovask/Trovask.ini", GoodFile);
  // Root may write any file: as root, the file and its folder are handed to
  // the user "nobody", who may not write the file.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(path.parent_path().c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  const ChildResult child = RunInChild([&] {
    if (!DropToNobody()) return std::string("could not drop root's rights");
    const bool read = ReadSettings(path).has_value();
    return std::string(read ? "read, " : "not read, ") +
           (WriteSettings(path, Changed()) ? "written" : "not written");
  }, 30);
  EXPECT_EQ(child.Output, "read, not written");
  EXPECT_EQ(Contents(path), GoodFile);
  EXPECT_EQ(EntriesIn(path.parent_path()), 1u);
}

// What stands in the file's place is not a file: the reader yields nothing,
// as for a file that cannot be opened, and neither throws nor waits.
TEST(SettingsReader, AFolderOrAFifoInThePlaceOfTheFileGivesNothing) {
  TempTree tree;
  const fs::path folder = tree.Folder("folder/Trovask.ini");
  const fs::path fifo = tree.Path("Trovask.ini");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // no writer: opening it to read would wait
  const ChildResult child = RunInChild([&] {
    std::string out;
    for (const fs::path& path : {folder, fifo}) {
      try {
        std::string problem;
        out += ReadSettings(path, &problem).has_value() ? "read " : "nothing ";
        out += "(" + problem + ") ";
      } catch (const std::exception& e) {
        out += std::string("threw ") + e.what() + " ";
      }
    }
    return out;
  }, 30);
  EXPECT_TRUE(child.Finished) << "the reader waited or crashed";
  // The window's status says why, which a missing file never makes it say.
  EXPECT_EQ(child.Output, "nothing (it is not a regular file) nothing (it is not a regular file) ");
  std::string problem = "stale";
  EXPECT_FALSE(ReadSettings(tree.Path("missing.ini"), &problem).has_value());
  EXPECT_EQ(problem, "");
}

// A link to a sparse file of 1 TiB in the file's place, one endless line
// of zero bytes: the start reads what a settings file can hold and goes on.
TEST(SettingsReader, AHugeFileInThePlaceOfTheFileIsReadOnlyAsFarAsTheLimit) {
  TempTree tree;
  const fs::path sparse = tree.Path("sparse");
  std::ofstream(sparse, std::ios::binary).close();
  fs::resize_file(sparse, std::uintmax_t{1} << 40);
  const fs::path link = tree.Path("trovask/Trovask.ini");
  fs::create_directories(link.parent_path());
  fs::create_symlink(sparse, link);
  const ChildResult child = RunInChild([&] { return std::string(ReadSettings(link) ? "read" : "nothing"); }, 30);
  EXPECT_TRUE(child.Finished) << "the reader went on past the limit";
  EXPECT_EQ(child.Output, "read");
}

}  // namespace
}  // namespace trovask::testing
