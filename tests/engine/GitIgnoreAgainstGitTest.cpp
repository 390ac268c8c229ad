// The walk's --gitignore against Git itself: in generated work trees with
// nested .gitignore files, negations, "**", anchored patterns, escapes,
// .git/info/exclude, the global excludes file and core.ignoreCase, the
// files searched are those that `git ls-files --others --exclude-standard`
// lists, from the top and from a subfolder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "EventRecorder.h"
#include "TempTree.h"
#include "support/Environment.h"
#include "engine/posix/PosixFileSystem.h"
#include "engine/run/SearchRun.h"

namespace trovask::testing {
namespace {

using Files = std::set<std::string>;

const std::vector<std::string> FileNames = {"a.c", "b.o", "keep.o", "x.txt", "Y.TXT", "#hash", "!bang", "sp ace",
                                            "tr ", "[x]", "deep.c", "a.log", "d.md", "B.O", "a", "b", "c"};
const std::vector<std::string> FolderNames = {"src", "build", "deep", "a", "b", "c", "gen", "Doc", "doc", "node_modules"};
const std::vector<std::string> Patterns = {
    "*.o", "!keep.o", "build/", "/a", "a/b", "**/deep", "deep/**", "a/**/c", "\\#hash", "\\!bang", "*.txt",
    "!Y.TXT", "[ab]", "?b", "*.c", "!deep.c", "doc/*.md", "/src/*.log", "**/*.log", "gen", "sp\\ ace", "tr\\ ",
    "tr   ", "\\[x\\]", "[[:upper:]]*", "!*/", "*/b.o", "node_modules/", "# comment", "", "Doc/", "!src/",
    "b/**/x.txt", "!*.c", "a/", "/b/", "**/gen/**", "[!a-c]", "*.O", "src/**/", "c/", "!/c", "*.md\r", "d?md",
};

std::string Sh(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs a shell command and gives its standard output.
std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  char block[4096];
  while (const std::size_t got = std::fread(block, 1, sizeof block, pipe)) out.append(block, got);
  EXPECT_EQ(::pclose(pipe), 0) << command;
  return out;
}

class GeneratedWorkTree {
 public:
  explicit GeneratedWorkTree(unsigned seed) : random_(seed) {
    home_ = tree_.Folder("home");
    top_ = tree_.Folder("w");
    Git("init -q");
    if (Chance(4)) Git("config core.ignoreCase true");
    tree_.File("w/.git/info/exclude", IgnoreFile(3));
    tree_.File("home/.config/git/ignore", IgnoreFile(3));
    Fill("w", 0);
  }

  // Git's environment: the user's files are the tree's own.
  std::string Environment() const {
    return "env -u GIT_CONFIG_GLOBAL -u GIT_DIR -u GIT_WORK_TREE HOME=" + Sh(home_) +
           " XDG_CONFIG_HOME=" + Sh(home_ + "/.config") + " GIT_CONFIG_NOSYSTEM=1 ";
  }

  void Git(const std::string& arguments) const { Output(Environment() + "git -C " + Sh(top_) + " " + arguments); }

  // What Git lists as untracked and not ignored, relative to `sub`.
  Files GitLists(const std::string& sub) const {
    const std::string out =
        Output(Environment() + "git -C " + Sh(top_ + sub) + " ls-files -z --others --exclude-standard");
    Files files;
    for (std::size_t start = 0, end; start < out.size(); start = end + 1) {
      end = out.find('\0', start);
      files.insert(out.substr(start, end - start));
    }
    return files;
  }

  // What the search reads, relative to `sub`.
  Files Searched(const std::string& sub, unsigned threads) const {
    SetEnvironment("HOME", home_.c_str());
    SetEnvironment("XDG_CONFIG_HOME", (home_ + "/.config").c_str());
    SetEnvironment("GIT_CONFIG_NOSYSTEM", "1");
    ClearEnvironment("GIT_CONFIG_GLOBAL");
    const std::string folder = top_ + sub;
    SearchRequest request{FromUtf8(folder), u"*", u"hit", SearchOptions{}};
    request.Options.SearchSubs = true;
    request.GitIgnore = true;
    request.Threads = threads;
    EventRecorder events;
    PosixFileSystem files;
    Search(request, events, files);
    Files searched;
    const std::size_t prefix = folder.size() + 1;
    for (const std::string& e : events.Events("begin")) searched.insert(e.substr(6 + prefix, e.rfind(" @") - 6 - prefix));
    return searched;
  }

  // The subfolders below the top that Git does not ignore (a folder named
  // to search is searched whatever the rules say of it, as a file is).
  std::vector<std::string> SubfoldersNotIgnored() const {
    std::vector<std::string> kept;
    for (const std::string& sub : subfolders_)
      if (std::system((Environment() + "git -C " + Sh(top_) + " check-ignore -q " + Sh(sub.substr(1))).c_str()) != 0)
        kept.push_back(sub);
    return kept;
  }

 private:
  bool Chance(unsigned in) { return random_() % in == 0; }
  const std::string& Pick(const std::vector<std::string>& from) { return from[random_() % from.size()]; }

  // Every file holds "hit", so that each one searched begins in the events.
  std::string IgnoreFile(unsigned most) {
    std::string text = "# hit\n";
    for (unsigned n = random_() % (most + 1); n > 0; --n) text += Pick(Patterns) + "\n";
    return text;
  }

  void Fill(const std::string& folder, int depth) {
    if (depth > 0 || Chance(2)) {
      if (Chance(2)) tree_.File(folder + "/.gitignore", IgnoreFile(4));
    } else {
      tree_.File(folder + "/.gitignore", IgnoreFile(6));
    }
    for (unsigned n = 1 + random_() % 5; n > 0; --n) {
      const std::string file = folder + "/" + Pick(FileNames);
      if (!std::filesystem::is_directory(tree_.Path(file))) tree_.File(file, "hit\n");
    }
    if (depth == 3) return;
    for (unsigned n = random_() % 4; n > 0; --n) {
      const std::string sub = folder + "/" + Pick(FolderNames);
      if (std::filesystem::is_regular_file(tree_.Path(sub))) continue;
      if (sub.size() > 2 && depth == 0) subfolders_.push_back(sub.substr(1));
      Fill(sub, depth + 1);
    }
  }

  std::mt19937 random_;
  TempTree tree_;
  std::string home_, top_;
  std::vector<std::string> subfolders_;  // below the top, as "/name"
};

TEST(GitIgnoreAgainstGit, SearchesWhatGitListsAsNotIgnored) {
  ASSERT_EQ(std::system("git --version >/dev/null 2>&1"), 0) << "git is in the test set (scripts/deps.sh test)";
  for (unsigned seed = 1; seed <= 60; ++seed) {
    const GeneratedWorkTree tree(seed);
    const Files expected = tree.GitLists("");
    for (unsigned threads : {1u, 4u}) EXPECT_EQ(tree.Searched("", threads), expected) << "seed " << seed;
    for (const std::string& sub : tree.SubfoldersNotIgnored())
      EXPECT_EQ(tree.Searched(sub, 2), tree.GitLists(sub)) << "seed " << seed << " in " << sub;
  }
}

}  // namespace
}  // namespace trovask::testing
