// Git's ignore rules: the glob, the lines of an ignore file, the levels of a
// work tree, and the walk that leaves out what they ignore.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "EventRecorder.h"
#include "support/Environment.h"
#include "support/MemoryFileSystem.h"
#include "engine/ignore/GlobMatch.h"
#include "engine/ignore/IgnoreScope.h"
#include "engine/run/SearchRun.h"

namespace trovask::testing {
namespace {

struct GlobCase {
  const char* pattern;
  const char* path;
  bool matches;
  bool fold = false;
};

TEST(GlobMatch, MatchesAsGitDoes) {
  const GlobCase cases[] = {
      {"*.o", "a.o", true},
      {"*.o", "a.c", false},
      {"*", "a/b", false},                // '*' stops at '/'
      {"a/*", "a/b", true},
      {"a/*", "a/b/c", false},
      {"a?c", "abc", true},
      {"a?c", "a/c", false},              // so does '?'
      {"**/x", "x", true},                // "**/" may stand for no folder
      {"**/x", "a/b/x", true},
      {"a/**/b", "a/b", true},
      {"a/**/b", "a/x/y/b", true},
      {"a/**", "a/x/y", true},
      {"a/**", "a", false},
      {"a**b", "axxb", true},             // not between slashes: a plain '*'
      {"a**b", "ax/b", false},
      {"**", "a/b/c", true},
      {"[abc]x", "bx", true},
      {"[!abc]x", "bx", false},
      {"[^abc]x", "dx", true},
      {"[a-c]", "b", true},
      {"[a-c]", "d", false},
      {"[]a]", "]", true},                // ']' first is a member
      {"[[:digit:]]x", "7x", true},
      {"[[:digit:]]x", "ax", false},
      {"[[:nosuch:]]", "a", false},       // an unknown class matches nothing
      {"[a", "[a", false},                // nor does an unclosed set
      {"a[/]b", "a/b", false},            // a set never matches '/'
      {"\\*", "*", true},
      {"\\*", "a", false},
      {"a\\", "a", false},                // a final '\' matches nothing
      {"ABC", "abc", false},
      {"ABC", "abc", true, true},
      {"[A-C]x", "bX", true, true},
      {"*.TXT", "a.txt", true, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GlobMatches(c.pattern, c.path, c.fold), c.matches) << c.pattern << " on " << c.path << " fold " << c.fold;
}

struct DecideCase {
  const char* file;  // an ignore file's whole text, at the work tree's top
  const char* path;
  bool folder;
  int expected;  // 1 ignored, 0 let in, -1 no pattern matches
};

TEST(IgnorePatterns, LinesDecideAsGitReadsThem) {
  const DecideCase cases[] = {
      {"*.o\n!keep.o\n", "x/a.o", false, 1},
      {"*.o\n!keep.o\n", "x/keep.o", false, 0},   // the last pattern that matches decides
      {"!keep.o\n*.o\n", "keep.o", false, 1},
      {"*.o\n!keep*\n", "keep.o", false, 0},     // a pattern ending in a wildcard, after one ending in 'o'
      {"!keep*\n*.o\n", "keep.o", false, 1},
      {"!k?ep.o\n*.[oa]\n!*\\o\n", "keep.o", false, 0},
      {"build/\n", "a/build", true, 1},           // a folder at any depth
      {"build/\n", "a/build", false, -1},         // but not a file
      {"/top\n", "top", false, 1},                // a leading '/' anchors
      {"/top\n", "a/top", false, -1},
      {"a/b\n", "a/b", false, 1},                 // so does one in the middle
      {"a/b\n", "x/a/b", false, -1},
      {"# comment\n\n   \n", "# comment", false, -1},
      {"\\#hash\n", "#hash", false, 1},
      {"\\!bang\n", "!bang", false, 1},
      {"name   \n", "name", false, 1},            // trailing spaces are dropped
      {"name\\ \n", "name ", false, 1},           // unless escaped
      {"name\\ \n", "name", false, -1},
      {"crlf\r\nnext\r\n", "crlf", false, 1},
      {"\xEF\xBB\xBFmarked\n", "marked", false, 1},
      {"last", "last", false, 1},                 // no final LF
      {"/\n!\n//\n!/\n", "x", false, -1},       // patterns of nothing
  };
  for (const auto& c : cases) {
    IgnoreList list{"", ParseIgnoreFile(c.file)};
    const std::string_view path = c.path;
    const std::string_view name = path.substr(path.rfind('/') + 1);  // npos + 1 is 0
    const auto decided = list.Decide(path, name, c.folder, false);
    EXPECT_EQ(decided ? int(*decided) : -1, c.expected) << c.file << " on " << c.path;
  }
}

TEST(IgnorePatterns, ALineLongerThanAnyPathIsNoPattern) {
  // Each "**/" may stand for no folder: a level of the match per "**/", none of the text.
  std::string folders;
  for (int i = 0; i < 1000000; ++i) folders += "**/";
  const std::string longest = "*" + std::string(4095, 'a');
  const IgnoreList list{"", ParseIgnoreFile(folders + "x\n" + longest + "\n")};
  EXPECT_EQ(list.Decide("x", "x", false, false), std::nullopt);
  EXPECT_EQ(list.Decide(std::string(4095, 'a'), std::string(4095, 'a'), false, false), true);
}

TEST(IgnorePatterns, AnchoredPatternsOfADeeperFileMatchBelowItsFolder) {
  IgnoreList list{"sub/", ParseIgnoreFile("/x\ny/z\n*.log\n")};
  EXPECT_EQ(list.Decide("sub/x", "x", false, false), true);
  EXPECT_EQ(list.Decide("sub/y/z", "z", false, false), true);
  EXPECT_EQ(list.Decide("sub/q/x", "x", false, false), std::nullopt);
  EXPECT_EQ(list.Decide("sub/q/a.log", "a.log", false, false), true);
}

TEST(GitConfig, ReadsTheCoreKeysOnly) {
  GitSettings settings;
  ReadGitConfig("[user]\n\texcludesFile = no\n[Core]\n\tIgnoreCase = true ; said\n"
                "\texcludesfile = \"~/my ignore\" # comment\n[core \"sub\"]\n\tignorecase = false\n",
                settings);
  EXPECT_TRUE(settings.IgnoreCase);
  ASSERT_TRUE(settings.ExcludesFile);
  EXPECT_EQ(*settings.ExcludesFile, "~/my ignore");
  ReadGitConfig("[core]\n\tignorecase\n", settings);  // a key alone is true
  EXPECT_TRUE(settings.IgnoreCase);
  ReadGitConfig("[core]\nignorecase = off\n", settings);
  EXPECT_FALSE(settings.IgnoreCase);
  GitPlaces places;
  places.Home = "/home/u";
  EXPECT_EQ(ExpandHome("~/x", places), "/home/u/x");
  EXPECT_EQ(ExpandHome("/abs", places), "/abs");
}

// A work tree in memory, with the user's files under /home/u.
class GitIgnoreWalkTest : public ::testing::Test {
 protected:
  GitIgnoreWalkTest() {
    places.Home = "/home/u";
    places.XdgConfigHome = "/home/u/.config";
    places.SystemConfig = false;
    fs.AddFolder(u"/w/.git/info");
    fs.AddFile(u"/w/.git/info/exclude", "*.secret\n");
    fs.AddFile(u"/home/u/.config/git/ignore", "*.swp\n!keep.secret\n");
    fs.AddFile(u"/w/.gitignore", "build/\n*.o\n/only-top.txt\n");
    fs.AddFile(u"/w/a.c", "hit\n");
    fs.AddFile(u"/w/a.o", "hit\n");
    fs.AddFile(u"/w/a.swp", "hit\n");
    fs.AddFile(u"/w/a.secret", "hit\n");
    fs.AddFile(u"/w/keep.secret", "hit\n");
    fs.AddFile(u"/w/only-top.txt", "hit\n");
    fs.AddFile(u"/w/build/b.c", "hit\n");
    fs.AddFile(u"/w/src/.gitignore", "!kept.o\ngen/\n");
    fs.AddFile(u"/w/src/kept.o", "hit\n");
    fs.AddFile(u"/w/src/only-top.txt", "hit\n");
    fs.AddFile(u"/w/src/gen/g.c", "hit\n");
    fs.AddFile(u"/w/src/lib/l.o", "hit\n");
  }

  // The files searched, with the count of what was left out.
  std::set<std::string> Searched(const char16_t* path, unsigned threads = 0) {
    SetEnvironment("HOME", places.Home.c_str());
    SetEnvironment("XDG_CONFIG_HOME", places.XdgConfigHome.c_str());
    SetEnvironment("GIT_CONFIG_NOSYSTEM", "1");
    ClearEnvironment("GIT_CONFIG_GLOBAL");
    SearchRequest request{path, u"*", u"hit", options};
    request.Options.SearchSubs = true;
    request.GitIgnore = gitIgnore;
    request.Threads = threads;
    request.Roots = roots;
    EventRecorder events;
    totals = Search(request, events, fs);
    std::set<std::string> files;
    for (const std::string& e : events.Events("begin")) files.insert(e.substr(6, e.find(" @") - 6));
    return files;
  }

  MemoryFileSystem fs;
  GitPlaces places;
  SearchOptions options;
  bool gitIgnore = true;
  std::vector<SearchRoot> roots;
  RunTotals totals;
};

TEST_F(GitIgnoreWalkTest, LeavesOutWhatEveryLevelIgnores) {
  // keep.secret: .git/info/exclude decides before the global excludes file.
  const std::set<std::string> expected{"/w/a.c", "/w/src/kept.o", "/w/src/only-top.txt"};
  for (unsigned threads : {1u, 4u}) {
    EXPECT_EQ(Searched(u"/w", threads), expected) << threads << " threads";
    // a.o, a.swp, a.secret, keep.secret, only-top.txt, build/, gen/, lib/l.o
    EXPECT_EQ(totals.LeftOut.GitIgnored, 8);
  }
  // An ignored folder is not even listed.
  for (const Text& listed : fs.Listed()) EXPECT_EQ(listed.find(u"build"), Text::npos) << ToUtf8(listed);
}

TEST_F(GitIgnoreWalkTest, ASubfolderSearchedKeepsTheRulesAboveIt) {
  EXPECT_EQ(Searched(u"/w/src"), (std::set<std::string>{"/w/src/kept.o", "/w/src/only-top.txt"}));
}

TEST_F(GitIgnoreWalkTest, ChangesNothingWhenOffOrOutsideAWorkTree) {
  gitIgnore = false;
  EXPECT_EQ(Searched(u"/w").size(), 11u);
  EXPECT_EQ(totals.LeftOut.GitIgnored, 0);
  gitIgnore = true;
  fs.AddFile(u"/plain/.gitignore", "*.o\n");
  fs.AddFile(u"/plain/a.o", "hit\n");
  EXPECT_EQ(Searched(u"/plain"), (std::set<std::string>{"/plain/a.o"}));
  EXPECT_EQ(totals.LeftOut.GitIgnored, 0);
}

TEST_F(GitIgnoreWalkTest, AFileNamedAloneIsSearchedWhateverTheRules) {
  roots = {{u"/w/a.o", RootKind::File}, {u"/w", RootKind::Folder}};
  const auto files = Searched(u"");
  EXPECT_TRUE(files.count("/w/a.o"));
  EXPECT_FALSE(files.count("/w/build/b.c"));
}

TEST_F(GitIgnoreWalkTest, ANestedRepositoryHasItsOwnRules) {
  fs.AddFolder(u"/w/src/inner/.git");
  fs.AddFile(u"/w/src/inner/x.o", "hit\n");     // the outer *.o does not reach in
  fs.AddFile(u"/w/src/inner/.gitignore", "*.c\n");
  fs.AddFile(u"/w/src/inner/y.c", "hit\n");
  const auto files = Searched(u"/w");
  EXPECT_TRUE(files.count("/w/src/inner/x.o"));
  EXPECT_FALSE(files.count("/w/src/inner/y.c"));
}

TEST_F(GitIgnoreWalkTest, FollowsCoreIgnoreCaseAndCoreExcludesFile) {
  fs.AddFile(u"/w/.git/config", "[core]\n\tignorecase = true\n\texcludesfile = ~/other-ignore\n");
  fs.AddFile(u"/home/u/other-ignore", "*.tmp\n");
  fs.AddFile(u"/w/B.O", "hit\n");
  fs.AddFile(u"/w/c.tmp", "hit\n");
  const auto files = Searched(u"/w");
  EXPECT_FALSE(files.count("/w/B.O"));
  EXPECT_FALSE(files.count("/w/c.tmp"));
  EXPECT_TRUE(files.count("/w/a.swp"));  // the default excludes file is no longer read
}

TEST_F(GitIgnoreWalkTest, ALinkedWorkTreeReadsTheCommonExcludes) {
  fs.AddFile(u"/linked/.git", "gitdir: /w/.git/worktrees/l\n");
  fs.AddFile(u"/w/.git/worktrees/l/commondir", "../..\n");
  fs.AddFile(u"/linked/z.secret", "hit\n");
  fs.AddFile(u"/linked/z.c", "hit\n");
  EXPECT_EQ(Searched(u"/linked"), (std::set<std::string>{"/linked/z.c"}));
}

}  // namespace
}  // namespace trovask::testing
