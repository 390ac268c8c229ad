// The File Name Only text as a list of patterns, alone and in whole walks.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/match/FilePatterns.h"

namespace trovask::testing {
namespace {

using Lines = std::vector<std::string>;

// The verdict holds for name as a file; what a pattern does to folders is tested apart from this
// table.
struct SelectCase {
  const char16_t* text;
  const char16_t* name;
  bool selected;
};

TEST(FilePatterns, SelectsByIncludingAndExcludingPatterns) {
  const SelectCase cases[] = {
      {u"*.c;*.h", u"main.c", true},
      {u"*.c;*.h", u"main.H", true},           // a-z without case, as a single mask
      {u"*.c;*.h", u"main.cpp", false},
      {u" *.c ; *.h ", u"main.h", true},       // blanks around each pattern are dropped
      {u"*.js;!*.min.js", u"app.js", true},
      {u"*.js;!*.min.js", u"app.min.js", false},
      {u"!*.min.js", u"app.js", true},         // only exclusions: every other name
      {u"!*.min.js", u"app.MIN.JS", false},
      {u"*.*;!build/", u"build", true},        // a folder pattern says nothing of files
      {u"*.c;;", u"a.c", true},                // empty patterns are dropped
      {u"*.c;", u"a.h", false},
      {u"a?c;!abc", u"axc", true},
      {u"a?c;!abc", u"abc", false},
  };
  for (const auto& c : cases) {
    const std::string name = ToUtf8(c.name);
    EXPECT_EQ(SplitFilePatterns(c.text).Selects({"", name}), c.selected)
        << ToUtf8(c.text) << " with " << ToUtf8(c.name);
  }
}

TEST(FilePatterns, OnlySemicolonsAndALeadingBangMakeAList) {
  // The bang counts only as the very first character: a blank before it, as in " !x", leaves a
  // single mask.
  for (const char16_t* single : {u"*.c", u"*.c *.h", u"a!b", u" !x", u"*.*", u""})
    EXPECT_FALSE(IsPatternList(single)) << ToUtf8(single);
  // One semicolon is enough, even when splitting leaves one pattern ("*.c;") or none (";").
  for (const char16_t* list : {u"*.c;*.h", u"!build/", u"*.c;", u";"}) EXPECT_TRUE(IsPatternList(list)) << ToUtf8(list);
}

TEST(FilePatterns, FolderPatternsAreSortedOut) {
  const FilePatterns p = SplitFilePatterns(u"*.c; !build/ ;node_modules/;!*.o");
  EXPECT_EQ(p.Include, (std::vector<Text>{u"*.c"}));
  EXPECT_EQ(p.Exclude, (std::vector<Text>{u"*.o"}));
  EXPECT_EQ(p.ExcludeFolders, (std::vector<Text>{u"build"}));
  EXPECT_EQ(p.IncludeFolders, (std::vector<Text>{u"node_modules"}));
  EXPECT_TRUE(p.ExcludesFolder({"", "BUILD"}));
  EXPECT_FALSE(p.ExcludesFolder({"", "builds"}));
}

// A pattern with a "/" inside matches the path below the searched folder,
// part by part; any other still matches the name at any depth.
TEST(FilePatterns, PathPatternsMatchThePathBelowTheSearchedFolder) {
  struct Case {
    const char16_t* text;
    const char* folder;
    const char* name;
    bool selected;
  } const cases[] = {
      {u"src/*.c", "src/", "a.c", true},
      {u"src/*.c", "", "a.c", false},
      {u"src/*.c", "lib/src/", "a.c", false},        // anchored at the searched folder
      {u"./src/*.c", "src/", "a.c", true},           // "./" says nothing
      {u"*/*", "x/", "y", true},
      {u"*/*", "x/y/", "z", false},                  // "*" never crosses a "/"
      {u"*/*", "", "z", false},
      {u"src/**/*.h", "src/", "a.h", true},          // "**": no folder, or any
      {u"src/**/*.h", "src/a/b/", "c.h", true},
      {u"**/test/*", "a/b/test/", "t.c", true},
      {u"SRC/*.C", "src/", "a.c", true},             // a-z without case, as names
      {u"*.c;!src/gen/*.c", "src/gen/", "x.c", false},
      {u"*.c;!src/gen/*.c", "src/", "x.c", true},
      {u"*.h;src/*.c", "lib/", "a.h", true},         // name patterns still match at any depth
      {u"*.h;src/*.c", "lib/", "a.c", false},
  };
  for (const Case& c : cases) {
    FilePatterns patterns = SplitFilePatterns(c.text);
    EXPECT_EQ(patterns.Selects({c.folder, c.name}), c.selected) << ToUtf8(c.text) << " with " << c.folder << c.name;
  }
  const FilePatterns folders = SplitFilePatterns(u"*;!src/gen/");
  EXPECT_TRUE(folders.ExcludesFolder({"src/", "gen"}));
  EXPECT_FALSE(folders.ExcludesFolder({"lib/src/", "gen"}));
  EXPECT_FALSE(folders.ExcludesFolder({"", "gen"}));
}

class PatternWalkTest : public ::testing::Test {
 protected:
  PatternWalkTest() {
    fs.AddFile(u"/p/a.c", "hit\n")
        .AddFile(u"/p/a.h", "hit\n")
        .AddFile(u"/p/a.txt", "hit\n")
        .AddFile(u"/p/x.min.js", "hit\n")
        .AddFile(u"/p/x.js", "hit\n")
        .AddFile(u"/p/build/gen.c", "hit\n")
        .AddFile(u"/p/src/build/deep.c", "hit\n")
        .AddFile(u"/p/src/b.c", "hit\n");
  }
  void Search(const char16_t* path, const char16_t* mask, const char16_t* strings) {
    sink.calls.clear();
    sink.lines.clear();
    SearchRequest request{path, mask, strings, options};
    request.Threads = 1;
    request.FileTextIsList = asList;
    RunSearch(request, state, sink, fs);
  }
  Lines Headings(const char16_t* mask) {
    Search(u"/p", mask, u"hit");
    Lines headings;
    for (const auto& line : sink.lines) {
      if (!line.empty() && line.back() == '\n' && line.find(':') != std::string::npos) headings.push_back(line);
    }
    return headings;
  }

  MemoryFileSystem fs;
  SearchState state;
  RecordingSink sink{state};
  SearchOptions options;
  bool asList = false;
};

// As the console's -g gives them: a list even without ";", so that a "/"
// makes a path pattern (in the window, a lone "src/*.c" names a folder).
TEST_F(PatternWalkTest, APathPatternSelectsPathsBelowTheSearchedFolder) {
  options.SearchSubs = true;
  asList = true;
  EXPECT_EQ(Headings(u"src/*.c"), (Lines{"/P/SRC/B.C:\n"}));
  EXPECT_EQ(Headings(u"*/*.c"), (Lines{"/P/BUILD/GEN.C:\n", "/P/SRC/B.C:\n"}));
  EXPECT_EQ(Headings(u"src/**/*.c"), (Lines{"/P/SRC/B.C:\n", "/P/SRC/BUILD/DEEP.C:\n"}));
  EXPECT_EQ(Headings(u"*.c;!src/build/"), (Lines{"/P/A.C:\n", "/P/BUILD/GEN.C:\n", "/P/SRC/B.C:\n"}));
  Search(u"/p/src", u"build/*.c", u"hit");
  EXPECT_EQ(state.MatchingFiles, 1) << "paths begin below the folder searched";
  asList = false;
  EXPECT_EQ(Headings(u"src/*.c"), (Lines{"/P/SRC/B.C:\n", "/P/SRC/BUILD/DEEP.C:\n"}))
      << "a lone mask with a folder in it is composed into the path";
}

TEST_F(PatternWalkTest, IncludesExcludesAndKeepsOutFoldersAtAnyDepth) {
  options.SearchSubs = true;
  // Both /p/build and /p/src/build are kept out, so neither gen.c nor deep.c appears.
  EXPECT_EQ(Headings(u"*.c;*.h;!build/"), (Lines{"/P/A.C:\n", "/P/A.H:\n", "/P/SRC/B.C:\n"}));
  EXPECT_EQ(Headings(u"*.js;!*.min.js"), (Lines{"/P/X.JS:\n"}));
  EXPECT_EQ(Headings(u"!build/"), (Lines{"/P/A.C:\n", "/P/A.H:\n", "/P/A.TXT:\n", "/P/X.MIN.JS:\n",
                                          "/P/X.JS:\n", "/P/SRC/B.C:\n"}));
  // The folder given is searched even when its own name is left out.
  fs.AddFile(u"/p/build/more/m.c", "hit\n");
  // The exclusion applies to folders met below the start, so gen.c and more/m.c are both found,
  // which makes two.
  Search(u"/p/build", u"*.c;!build/", u"hit");
  EXPECT_EQ(state.MatchingFiles, 2);
}

TEST_F(PatternWalkTest, ASingleMaskListsTheFolderOnce) {
  Search(u"/p", u"*.c", u"hit");
  EXPECT_EQ(fs.Listed(), (std::vector<Text>{u"/p/"}));
  EXPECT_EQ(state.MatchingFiles, 1);
}

TEST_F(PatternWalkTest, NoFileForTheIncludingPatternsIsReportedWithTheWholeText) {
  // The blank after the semicolon is dropped for matching but still shown in the message.
  Search(u"/p", u"*.rs; *.go", u"hit");
  EXPECT_EQ(sink.Calls("ask"),
            (Lines{"ask CANNOT FIND FILE: Cannot find file(s) named /p/*.RS; *.GO\n -> OK"}));
  // A name left out by "!" is not a file that was not found.
  Search(u"/p", u"*.txt;!a.*", u"hit");
  // Here a.txt fits *.txt and is then excluded, so there is no question and no match either.
  EXPECT_TRUE(sink.Calls("ask").empty());
  EXPECT_EQ(state.MatchingFiles, 0);
}

}  // namespace
}  // namespace trovask::testing
