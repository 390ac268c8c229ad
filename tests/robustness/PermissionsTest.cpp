// Files and folders the user may not read. The tests run as root in CI, and
// root reads everything, so each search runs in a child that has become the
// user "nobody".
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "ChildProcess.h"
#include "RealSearch.h"
#include "TempTree.h"

namespace trovask::testing {
namespace {

// Boxes and final status of one search made as "nobody".
std::string SearchAsNobody(const std::string& path, const std::string& mask, SearchOptions options) {
  const ChildResult child = RunInChild([&] {
    if (!DropToNobody()) return std::string("could not drop root's rights");
    const RealRun run = SearchFiles(path, mask, "hit", options);
    std::string out;
    for (const auto& call : run.Calls) {
      const bool heading = call.rfind("line /", 0) == 0 && call.ends_with(":\n");
      if (heading) out += "heading " + call.substr(5, call.size() - 7) + "|";
      if (call.rfind("ask ", 0) == 0 || call.rfind("status ", 0) == 0) out += call + "|";
    }
    return out + run.Status;
  }, 60);
  EXPECT_TRUE(child.Finished);
  return child.Output;
}

class Permissions : public ::testing::Test {
 protected:
  void SetUp() override {
    ::chmod(tree.Path().c_str(), 0755);  // so that "nobody" may enter the tree
    tree.File("a.txt", "hit\n");
    Locked(tree.File("b.txt", "hit\n"), 0000);
    tree.File("c.txt", "hit\n");  // after the unreadable file: searched all the same
    tree.File("closed/x.txt", "hit\n");
    Locked(tree.Path("closed"), 0000);
    tree.File("listonly/y.txt", "hit\n");
    Locked(tree.Path("listonly"), 0444);  // it may be listed, not entered
    tree.File("open/z.txt", "hit\n");
    tree.File("open/locked/w.txt", "hit\n");
    Locked(tree.Path("open/locked"), 0000);
  }
  // Without root's rights the tree could not be removed otherwise.
  void TearDown() override {
    for (const char* folder : {"closed", "listonly", "open/locked"}) ::chmod(tree.Path(folder).c_str(), 0755);
  }
  static void Locked(const std::string& path, mode_t mode) { ASSERT_EQ(::chmod(path.c_str(), mode), 0); }

  TempTree tree;
  const std::string root = Shown(tree.Path());
};

TEST_F(Permissions, UnreadableFilesAreReportedAndUnreadableFoldersPassedOverSilently) {
  SearchOptions options;
  options.SearchSubs = true;
  EXPECT_EQ(SearchAsNobody(tree.Path(), "*.txt", options),
            "status " + root + "/|heading " + root + "/a.txt|"
            "ask CANNOT OPEN FILE: Cannot open file " + root + "/b.txt\n -> OK|"
            "heading " + root + "/c.txt|"
            "status " + root + "/closed/|"
            // listed but not enterable: its file is there and cannot be opened
            "status " + root + "/listonly/|"
            "ask CANNOT OPEN FILE: Cannot open file " + root + "/listonly/y.txt\n -> OK|"
            "status " + root + "/open/|heading " + root + "/open/z.txt|"
            "status " + root + "/open/locked/|"
            "3 Matching Lines in 3 Files");
}

TEST_F(Permissions, AFolderThatCannotBeListedIsReportedNotTakenForAnEmptyOne) {
  SearchOptions options;
  EXPECT_EQ(SearchAsNobody(tree.Path("closed"), "*.txt", options),
            "ask CANNOT FIND FOLDER: Cannot find folder " + tree.Path("closed") + "\n -> OK|"
            "0 Matching Lines in 0 Files");
  options.SearchSubs = true;
  EXPECT_EQ(SearchAsNobody(tree.Path("closed"), "*.txt", options),
            "ask CANNOT FIND FOLDER: Cannot find folder " + root + "/closed\n -> OK|"
            "0 Matching Lines in 0 Files");
}

}  // namespace
}  // namespace trovask::testing
