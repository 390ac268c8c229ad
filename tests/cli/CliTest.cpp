// trovask-cli run as a user runs it, on small trees in a temporary folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunCli.h"
#include "TempTree.h"

namespace trovask::testing {
namespace {

// Hides the helper of the same name from the tests below, so they can pass the tree itself. The
// full qualification is needed: inside this unnamed namespace a plain RunCli would find this
// function and not the one from RunCli.h.
Outcome RunCli(const TempTree& tree, const std::vector<std::string>& args) {
  return trovask::testing::RunCli(tree.Path(), args);
}

// The row that closes a listing. Whole outputs are compared with it, so its length has to match
// what the program prints.
const std::string Rule = "____________________________________________________\n";

TEST(TrovaskCli, ListsMatchesOnStdoutAndTheStatusLastOnStderr) {
  TempTree tree;
  tree.File("a.txt", "one needle\r\ntwo\r\nneedle three\r\n");
  tree.File("sub/b.txt", "no\n");
  tree.File("sub/c.log", "needle\n");
  const auto r = RunCli(tree, {"-n", "-r", tree.Path(), "*.txt", "needle"});
  // The heading is followed by an empty line, the CR before each line feed is gone, and numbers
  // are padded to five digits. sub/b.txt has no match and so gets no heading; sub/c.log is left
  // out by the pattern.
  EXPECT_EQ(r.out, tree.Path() + "/a.txt:\n\n00001: one needle\n00003: needle three\n\n"
                   "2 Matching Lines in 1 Files\n" + Rule + "\n");
  EXPECT_EQ(r.err, "2 Matching Lines in 1 Files\n");
  EXPECT_EQ(r.status, 0);
}

TEST(TrovaskCli, ExitStatusTellsMatchNoMatchAndErrors) {
  TempTree tree;
  tree.File("a.txt", "alpha\n");
  EXPECT_EQ(RunCli(tree, {tree.Path(), "*.txt", "alpha"}).status, 0);
  EXPECT_EQ(RunCli(tree, {tree.Path(), "*.txt", "omega"}).status, 1);
  // A pattern that no file name fits is an error with status 2, unlike files that were searched
  // without a match, which give 1.
  const auto missing = RunCli(tree, {tree.Path(), "*.md", "alpha"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "CANNOT FIND FILE: Cannot find file(s) named " + tree.Path() +
                             "/*.md (No such file or directory)\n0 Matching Lines in 0 Files\n");
  EXPECT_EQ(RunCli(tree, {tree.Path(), "*.txt"}).status, 2);
  EXPECT_EQ(RunCli(tree, {"--nope", tree.Path(), "*.txt", "x"}).status, 2);
}

TEST(TrovaskCli, ArgumentsAreUtf8AndAnUndecodableByteFindsItself) {
  TempTree tree;
  tree.File("latin.txt", "caf\xE9 au lait\n");
  tree.File("utf8.txt", "un caf\xC3\xA9 cr\xC3\xA8me\n");
  // The lone byte E9 is looked for as itself. In utf8.txt "caf" is followed by C3, so only the
  // Latin-1 file matches; the search for the two-byte form below is the reverse.
  const auto raw = RunCli(tree, {"-l", tree.Path(), "*.txt", "caf\xE9"});
  EXPECT_EQ(raw.status, 0);
  EXPECT_NE(raw.out.find("/latin.txt\n"), std::string::npos);
  EXPECT_EQ(raw.out.find("/utf8.txt"), std::string::npos);
  const auto word = RunCli(tree, {"-l", tree.Path(), "*.txt", "caf\xC3\xA9"});
  EXPECT_NE(word.out.find("/utf8.txt\n"), std::string::npos);
  EXPECT_EQ(word.out.find("/latin.txt"), std::string::npos);
  // Listed as UTF-8: the Latin-1 byte as its character, UTF-8 text as it is.
  const auto listed = RunCli(tree, {tree.Path(), "*.txt", "caf"});
  EXPECT_NE(listed.out.find("caf\xC3\xA9 au lait\n"), std::string::npos);
  EXPECT_NE(listed.out.find("un caf\xC3\xA9 cr\xC3\xA8me\n"), std::string::npos);
}

TEST(TrovaskCli, CancelOnErrorStopsTheWalkAndVerboseShowsFolders) {
  TempTree tree;
  tree.File("a/x.txt", "hit\n");
  tree.File("b/y.txt", "hit\n");
  // A link to nothing has a name that fits the pattern but cannot be opened, which also holds for
  // a user whom file permissions would not stop.
  std::filesystem::create_symlink(tree.Path("nowhere"), tree.Path("a/broken.txt"));
  const auto r = RunCli(tree, {"-r", "--cancel-on-error", "--verbose", tree.Path(), "*.txt", "hit"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("CANNOT OPEN FILE: Cannot open file "), std::string::npos);
  EXPECT_NE(r.err.find("/a/\n"), std::string::npos) << r.err;
  // Relies on folder a being walked before b: the error in a ends the search, so b is never
  // announced.
  EXPECT_EQ(r.err.find("/b/\n"), std::string::npos) << "the walk ended at Cancel";
  EXPECT_NE(r.err.find("-- SEARCH INTERRUPTED\n"), std::string::npos);
}

// A listed line is cut after 308 characters, its number included, however
// it is made: from its bytes when they are all ASCII, from its text when not.
TEST(TrovaskCli, ListedLinesAreCutAfter308CharactersWhateverTheirBytes) {
  const std::string e = "\xC3\xA9";  // one character, two bytes
  const struct {
    std::string line;
    bool numbers;
    // What the line is expected to look like when listed, number included. "00001: " takes 7
    // characters and "needle" 6, which leaves 308 - 13 = 295 for the rest, or 294 after one
    // accented letter.
    std::string listed;
  } cases[] = {
      {"needle \t\x7F end", true, "00001: needle \t\x7F end"},
      {"needle" + std::string(302, 'x'), false, "needle" + std::string(302, 'x')},  // 308: whole
      {"needle" + std::string(303, 'x'), false, "needle" + std::string(302, 'x')},
      {"needle" + std::string(295, 'x'), true, "00001: needle" + std::string(295, 'x')},
      {"needle" + std::string(296, 'x'), true, "00001: needle" + std::string(295, 'x')},
      {"needle" + std::string(400, 'x'), true, "00001: needle" + std::string(295, 'x')},
      {"needle" + e + std::string(400, 'x'), true, "00001: needle" + e + std::string(294, 'x')},
      {"needle" + e + std::string(294, 'x'), true, "00001: needle" + e + std::string(294, 'x')},
  };
  for (const auto& c : cases) {
    TempTree tree;
    tree.File("a.txt", c.line + "\n");
    std::vector<std::string> args = {tree.Path(), "a.txt", "needle"};
    if (c.numbers) args.insert(args.begin(), "-n");
    const std::string out = RunCli(tree, args).out;
    // The first empty line ends the heading, so the listed line starts two bytes after the place
    // found.
    const std::size_t first = out.find("\n\n") + 2;
    EXPECT_EQ(out.substr(first, out.find('\n', first) - first), c.listed) << c.line.size() << " bytes";
    // Sizes in bytes are enough here, as an accented letter adds two on both sides. With 296
    // letters and a number, 308 listed bytes are fewer than 302 + 7 = 309, so the line was cut and
    // the warning has to appear; with 295 both are 308 and it must not.
    const bool cut = c.listed.size() < c.line.size() + (c.numbers ? 7 : 0);
    EXPECT_EQ(out.find("LIMITED THE LENGTH") != std::string::npos, cut) << c.line.size() << " bytes";
  }
}

// The five digits and the line feed make 6. The string searched for is not in the file, so the
// length does not depend on a match.
TEST(TrovaskCli, DataReportsTheLongestLine) {
  TempTree tree;
  tree.File("a.txt", "12345\n");
  EXPECT_EQ(RunCli(tree, {"--data", tree.Path(), "a.txt", "zzz"}).err,
            "Longest string found = 6 characters\n");
}

}  // namespace
}  // namespace trovask::testing
