// Files that cannot be opened or read, sorted before real ones, in trovask-cli
// as a user runs it: each is reported and the folder's later files are still
// searched, in every format; --cancel-on-error ends the run at the first.
// One thread or several give the same output.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "RunCli.h"
#include "TempTree.h"

namespace trovask::testing {
namespace {

// a1.txt leads nowhere, a2.txt to itself, a3.txt cannot be read by its user.
void FailingFilesFirst(const TempTree& tree, const std::string& folder) {
  const std::string at = tree.Folder(folder);
  std::filesystem::create_symlink("/nonexistent-trovask-target", at + "/a1.txt");
  std::filesystem::create_symlink("a2.txt", at + "/a2.txt");
  ::chmod(tree.File(folder + "/a3.txt", "needle hidden\n").c_str(), 0);
  tree.File(folder + "/b.txt", "needle in b\n");
  tree.File(folder + "/c.txt", "hay\nneedle in c\n");
}

// The tool run as the unprivileged user, so that permissions apply: its exit
// status, stdout and stderr as one text.
std::string RunAsNobody(const std::vector<std::string>& args, const std::string& scratch) {
  const ChildResult child = RunInChild([&] {
    if (!DropToNobody()) return std::string("could not drop root's rights");
    const std::string out = scratch + "/out", err = scratch + "/err";
    const std::string command = CliCommand(args) + " >" + Quote(out) + " 2>" + Quote(err) + " </dev/null";
    const int status = ExitStatus(std::system(command.c_str()));
    return "status " + std::to_string(status) + "\n" + Slurp(out) + "--- stderr\n" + Slurp(err);
  }, 60);
  EXPECT_TRUE(child.Finished);
  return child.Output;
}

struct Scratch {
  TempTree tree;
  TempTree out;
  Scratch() {
    ::chmod(tree.Path().c_str(), 0755);
    ::chmod(out.Path().c_str(), 0777);
  }
};

TEST(TrovaskCliFailedFiles, FilesThatCannotBeOpenedOrReadDoNotHideTheFolderInAnyFormat) {
  Scratch s;
  FailingFilesFirst(s.tree, "d");
  const std::string folder = s.tree.Path("d");
  for (const std::string format : {"--format=listing", "--format=grep", "--format=json"}) {
    SCOPED_TRACE(format);
    const std::string run = RunAsNobody({format, folder, "*.txt", "needle"}, s.out.Path());
    EXPECT_EQ(run.rfind("status 2\n", 0), 0u) << run;
    EXPECT_NE(run.find("needle in b"), std::string::npos) << run;
    EXPECT_NE(run.find("needle in c"), std::string::npos) << run;
    EXPECT_EQ(run.find("needle hidden"), std::string::npos) << run;
    for (const char* name : {"a1.txt", "a2.txt", "a3.txt"}) {
      const std::string err = run.substr(run.find("--- stderr\n"));
      EXPECT_NE(err.find(name), std::string::npos) << name << " is reported: " << err;
    }
  }
  const std::string cancelled = RunAsNobody({"--cancel-on-error", folder, "*.txt", "needle"}, s.out.Path());
  EXPECT_EQ(cancelled.find("needle in b"), std::string::npos) << cancelled;
  EXPECT_NE(cancelled.find("-- SEARCH INTERRUPTED"), std::string::npos) << cancelled;
}

TEST(TrovaskCliFailedFiles, OneThreadAndFourGiveTheSameOutputWithFailingFiles) {
  Scratch s;
  for (const std::string folder : {"top", "top/one", "top/one/deep", "top/two"}) {
    FailingFilesFirst(s.tree, folder);
    for (int i = 0; i < 30; ++i) s.tree.File(folder + "/m" + std::to_string(i) + ".txt", "needle " + std::to_string(i) + "\nhay\n");
  }
  ::chmod(s.tree.Folder("top/locked").c_str(), 0);
  const std::string top = s.tree.Path("top");
  for (const std::string format : {"--format=listing", "--format=grep", "--format=json"}) {
    for (const bool cancel : {false, true}) {
      SCOPED_TRACE(format + (cancel ? " --cancel-on-error" : ""));
      std::vector<std::string> args{format, "-r", "-n", top, "*", "needle"};
      if (cancel) args.insert(args.begin(), "--cancel-on-error");
      args.insert(args.begin(), "-j1");
      const std::string one = RunAsNobody(args, s.out.Path());
      args.front() = "-j4";
      const std::string four = RunAsNobody(args, s.out.Path());
      EXPECT_EQ(one, four);
      EXPECT_EQ(one.rfind("status 2\n", 0), 0u) << one;
      if (!cancel) {
        EXPECT_NE(one.find("needle 29"), std::string::npos) << one;
      }
    }
  }
}

}  // namespace
}  // namespace trovask::testing
