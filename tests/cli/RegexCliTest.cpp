// trovask-cli -P against GNU grep -P (the same PCRE2, in UTF-8 mode) on
// generated trees: the same lines for one pattern, and for two the lines
// that both find, at one thread and at four.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "RunCli.h"
#include "TempTree.h"

namespace trovask::testing {
namespace {

// Code-like lines with identifiers, numbers, calls, UTF-8 words and a few
// bytes that are not UTF-8; no CR, zero byte or 0x1A, which the two read
// differently.
std::string RandomLine(std::mt19937& random) {
  static const char* const words[] = {
      "spin_lock", "spin_lock_irq", "spin_lock_irqsave", "mutex_lock", "mutex_unlock", "struct", "page",
      "struct page", "return", "caf\xc3\xa9", "CAF\xc3\x89", "na\xc3\xafve", "\xe6\x97\xa5\xe6\x9c\xac",
      "foo", "foobar", "Foo", "x", "a", "aa", "abc", "ABC", "12", "3.14", "0x1f", "(", ")", ";", "{", "}",
      "=", "->", "\t", "  ", "_", "\xff", "\xc3", "strasse", "STRASSE", "Kelvin", "\xe2\x84\xaa",
  };
  std::uniform_int_distribution<std::size_t> pick(0, std::size(words) - 1), count(0, 9), space(0, 2);
  std::string line;
  for (std::size_t n = count(random); n > 0; --n) {
    line += words[pick(random)];
    if (space(random) == 0) line += ' ';
  }
  return line;
}

void FillTree(const TempTree& tree, unsigned seed) {
  std::mt19937 random(seed);
  for (int file = 0; file < 30; ++file) {
    std::string text;
    for (int line = 0; line < 120; ++line) text += RandomLine(random) + "\n";
    tree.File("d" + std::to_string(file % 3) + "/s" + std::to_string(file % 2) + "/f" + std::to_string(file) + ".c",
              text);
  }
}

std::set<std::string> Lines(const std::string& output) {
  std::set<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) lines.insert(line);
  return lines;
}

// grep's PATH:NUMBER:TEXT lines for one pattern.
std::set<std::string> GrepLines(const TempTree& tree, const std::string& pattern, bool ignoreCase) {
  return Lines(CommandOutput("cd " + Quote(tree.Path()) + " && LC_ALL=C.UTF-8 grep -rnaP " +
                             (ignoreCase ? "-i " : "") + "-e " + Quote(pattern) + " d0 d1 d2"));
}

std::set<std::string> TrovaskLines(const TempTree& tree, const std::string& strings, bool ignoreCase,
                                   unsigned threads) {
  std::vector<std::string> args{"-rnP", "--format=grep", "-j", std::to_string(threads)};
  if (ignoreCase) args.push_back("-i");
  args.insert(args.end(), {"-e", strings, "d0", "d1", "d2"});
  return Lines(CommandOutput("cd " + Quote(tree.Path()) + " && " + CliCommand(args)));
}

const struct {
  const char* pattern;
  bool ignoreCase;
} Patterns[] = {
    {"spin_lock\\w*irq", false},
    {"(mutex|spin)_lock", false},
    {"\\bstruct\\x20page\\b", false},
    {"^\\s*return", false},
    {"caf.\\b", false},
    {"caf\xc3\xa9", true},
    {"strasse|kelvin", true},
    {"\\d+\\.\\d+", false},
    {"[A-Z]{3}", false},
    {"(?<=\\()\\w+", false},
    {"x$", false},
    {"a.c", false},
    {"foo(?!bar)", false},
    {"\xe6\x97\xa5.", false},
    {"[^\\x00-\\x7f]{2}", false},
};

TEST(RegexCli, OnePatternFindsTheLinesGrepPFinds) {
  TempTree tree;
  FillTree(tree, 34);
  for (const auto& p : Patterns) {
    const std::set<std::string> expected = GrepLines(tree, p.pattern, p.ignoreCase);
    EXPECT_FALSE(expected.empty()) << p.pattern;  // the generated text holds each
    for (unsigned threads : {1u, 4u})
      EXPECT_EQ(TrovaskLines(tree, p.pattern, p.ignoreCase, threads), expected) << p.pattern << " -j" << threads;
  }
}

// Two patterns: the lines where both match, as grep -P a | grep -P b finds them.
TEST(RegexCli, TwoPatternsFindTheLinesBothGrepPsFind) {
  TempTree tree;
  FillTree(tree, 43);
  const char* const pairs[][2] = {
      {"spin_lock\\w*", "page\\b"}, {"(mutex|spin)_lock", "\\d"}, {"^\\S", "[;{]$"}, {"caf.", "x"},
      {"struct", "return"},
  };
  for (const auto& pair : pairs) {
    std::set<std::string> expected;
    const std::set<std::string> second = GrepLines(tree, pair[1], false);
    for (const std::string& line : GrepLines(tree, pair[0], false))
      if (second.count(line)) expected.insert(line);
    EXPECT_FALSE(expected.empty()) << pair[0] << " " << pair[1];
    for (unsigned threads : {1u, 4u}) {
      EXPECT_EQ(TrovaskLines(tree, std::string(pair[0]) + " " + pair[1], false, threads), expected)
          << pair[0] << " " << pair[1] << " -j" << threads;
    }
  }
}

TEST(RegexCli, APatternThatDoesNotCompileEndsTheToolWithStatusTwo) {
  TempTree tree;
  tree.File("a.txt", "alpha\n");
  const auto r = RunCli(tree.Path(), {"-P", tree.Path(), "*.txt", "alpha (unclosed"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "trovask-cli: Cannot compile the pattern \"(unclosed\" at character 9: missing closing parenthesis\n");
  // Without -P the same text is literal.
  EXPECT_EQ(RunCli(tree.Path(), {tree.Path(), "*.txt", "alpha (unclosed"}).status, 1);
}

// The line is an error of its file, every format says so, the status is 2,
// and the lines after it are still searched.
TEST(RegexCli, ALineAtTheMatchingLimitIsAnErrorAndTheSearchGoesOn) {
  TempTree tree;
  tree.File("a.txt", std::string(50000, 'a') + "b\naa\n");
  const std::string path = tree.Path("a.txt");
  const auto grep = RunCli(tree.Path(), {"-nP", "--format=grep", tree.Path(), "*.txt", "(a+)+$"});
  EXPECT_EQ(grep.out, path + ":2:aa\n");
  EXPECT_EQ(grep.err, "trovask-cli: " + path + ":1: matching limit reached, line not searched\n");
  EXPECT_EQ(grep.status, 2);
  const auto json = RunCli(tree.Path(), {"-P", "--format=json", tree.Path(), "*.txt", "(a+)+$"});
  EXPECT_NE(json.out.find("{\"type\":\"error\",\"path\":{\"text\":\"" + path +
                          "\"},\"message\":\"Matching limit reached in line 1 of file " + path + "\"}"),
            std::string::npos)
      << json.out;
  const auto listing = RunCli(tree.Path(), {"-P", tree.Path(), "*.txt", "(a+)+$"});
  EXPECT_NE(listing.out.find("Matching limit reached in line 1 of file " + path + "\n"), std::string::npos);
  EXPECT_NE(listing.out.find("1 Matching Lines in 1 Files"), std::string::npos);
  EXPECT_EQ(listing.status, 2);
}

TEST(RegexCli, HitsAreColouredFromThePatternsMatches) {
  TempTree tree;
  tree.File("a.txt", "mutex_lock(m); spin_lock(s);\n");
  const auto r = RunCli(tree.Path(), {"-P", "--format=grep", "--color=always", tree.Path(), "*.txt",
                                      "(mutex|spin)_lock\\("});
  EXPECT_NE(r.out.find("\x1b[01;31m\x1b[Kmutex_lock(\x1b[m\x1b[Km); \x1b[01;31m\x1b[Kspin_lock(\x1b[m\x1b[Ks);"),
            std::string::npos)
      << r.out;
}

}  // namespace
}  // namespace trovask::testing
