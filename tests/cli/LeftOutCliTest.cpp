// The report of what a search's rules left out, in the listing and the JSON
// summary, and -a, which reads every byte as text.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "RunCli.h"
#include "TempTree.h"

namespace trovask::testing {
namespace {

using namespace std::string_literals;

// Builds a tree in which a recursive search of *.txt for ERROR trips four rules once: a zero byte,
// a 0x1A byte, a dot folder and a link to a folder. The tests' counts of 1 rest on this, so a file
// added here can change them.
void HidingTree(TempTree& tree) {
  // The s suffix keeps the string's length; as a plain literal it would end at its first zero byte
  // and leave the file empty.
  tree.File("zero.txt", "\0\0\0\0ERROR disk full\n"s);
  // Both needles stand behind the 0x1A byte, so they show up if the file is read past it.
  tree.File("eof.txt", "x\x1Ay needle\nneedle\n");
  tree.File(".hidden/a.txt", "ERROR\n");
  tree.File("real/a.txt", "nothing\n");
  std::filesystem::create_directory_symlink(tree.Path("real"), tree.Path("link"));
}

// Returns the last line's object, as the summary closes the output. Each line before it is parsed
// too, so one that is not JSON throws and fails the test.
nlohmann::json Summary(const std::string& out) {
  std::istringstream lines(out);
  nlohmann::json last;
  for (std::string line; std::getline(lines, line);) last = nlohmann::json::parse(line);
  return last;
}

// ERROR stands only behind zero bytes and in the dot folder, hence no match and status 1. The
// listing names just the rules that left something out, while the JSON summary gives every count,
// zeros included.
TEST(TrovaskCliLeftOut, EachFormatSaysWhatTheRulesLeftOut) {
  TempTree tree;
  HidingTree(tree);
  const Outcome listing = RunCli(tree.Path(), {"-r", tree.Path(), "*.txt", "ERROR"});
  EXPECT_EQ(listing.status, 1);
  EXPECT_NE(listing.out.find("0 Matching Lines in 0 Files\n\n! ! !"), std::string::npos) << listing.out;
  EXPECT_NE(listing.out.find("LEFT OUT BY THE SEARCH'S RULES\n1 LINE CUT AT A ZERO BYTE\n"
                             "1 FILE ENDED AT A 0x1A BYTE\n1 FOLDER NAMED WITH A LEADING DOT NOT ENTERED\n"
                             "1 LINK TO A FOLDER NOT FOLLOWED\n! ! !"),
            std::string::npos)
      << listing.out;

  const Outcome json = RunCli(tree.Path(), {"-r", "--format=json", tree.Path(), "*.txt", "ERROR"});
  // The whole object is compared, so a count added to left_out must be added here as well.
  const nlohmann::json expected = {{"zero_byte_lines", 1},   {"ended_at_1a_files", 1}, {"cut_unsized_files", 0},
                                   {"dot_folders", 1},       {"excluded_folders", 0},  {"unlistable_folders", 0},
                                   {"links_not_followed", 1}, {"utf16_files", 0}, {"git_ignored", 0}};
  EXPECT_EQ(Summary(json.out)["left_out"], expected) << json.out;
  const Outcome none = RunCli(tree.Path(), {"--format=json", tree.Path(), "real.txt", "ERROR"});
  EXPECT_EQ(Summary(none.out)["left_out"]["zero_byte_lines"], 0) << "zero counts are given too: " << none.out;
}

// --gitignore in a work tree: what Git ignores is left out and counted, a
// file named as a PATH is searched all the same.
TEST(TrovaskCliLeftOut, GitIgnoreLeavesOutWhatGitIgnoresButNotANamedFile) {
  TempTree tree;
  tree.Folder("w/.git/info");
  tree.File("w/.gitignore", "*.log\nbuild/\n");
  tree.File("w/a.txt", "ERROR\n");
  tree.File("w/b.log", "ERROR\n");
  tree.File("w/build/c.txt", "ERROR\n");
  // The user's own Git files are none.
  ::setenv("HOME", tree.Path().c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", tree.Path().c_str(), 1);
  ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
  const std::string top = tree.Path("w");
  const Outcome json = RunCli(tree.Path(), {"-r", "--gitignore", "--format=json", "-e", "ERROR", top, top + "/b.log"});
  EXPECT_EQ(Summary(json.out)["matched_files"], 2) << json.out;  // a.txt, and b.log as named
  // The two are b.log, met in the walk although it is also named, and the folder build, which
  // counts once whatever it holds.
  EXPECT_EQ(Summary(json.out)["left_out"]["git_ignored"], 2) << json.out;
  EXPECT_EQ(json.out.find("build"), std::string::npos) << json.out;
  const Outcome listing = RunCli(tree.Path(), {"-r", "--gitignore", top, "*", "ERROR"});
  EXPECT_NE(listing.out.find("\n2 FILES AND FOLDERS THAT GIT IGNORES\n"), std::string::npos) << listing.out;
  // The same tree without --gitignore gives a.txt, b.log and build/c.txt, which shows that the
  // option made the difference.
  const Outcome without = RunCli(tree.Path(), {"-r", "--format=json", "-e", "ERROR", top});
  EXPECT_EQ(Summary(without.out)["matched_files"], 3) << without.out;
}

// With -a neither the zero bytes nor 0x1A end anything: the grep format passes them through, and
// the listing shows a zero byte as the visible sign U+2400.
TEST(TrovaskCliLeftOut, TextReadsEveryByteAndTheListingMarksZeroAnd1a) {
  TempTree tree;
  HidingTree(tree);
  const std::string zero = tree.Path("zero.txt"), eof = tree.Path("eof.txt");
  const Outcome grep =
      RunCli(tree.Path(), {"-a", "--format=grep", "-e", "ERROR", "-e", "needle", "--or", zero, eof});
  EXPECT_EQ(grep.status, 0) << grep.err;
  EXPECT_EQ(grep.out, zero + ":\0\0\0\0ERROR disk full\n"s + eof + ":x\x1Ay needle\n" + eof + ":needle\n")
      << "grep's lines keep their bytes";
  const Outcome listing = RunCli(tree.Path(), {"--text", tree.Path(), "zero.txt", "ERROR"});
  EXPECT_NE(listing.out.find("\u2400\u2400\u2400\u2400ERROR disk full\n"), std::string::npos) << listing.out;
  EXPECT_EQ(listing.out.find("LEFT OUT"), std::string::npos) << "nothing was cut: " << listing.out;
}

}  // namespace
}  // namespace trovask::testing
