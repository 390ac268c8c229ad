// grep's everyday flags in trovask-cli: the lines around each match, counts,
// a first match that answers, a limit per file and inverted matching, in the
// three formats; where the rules of the two tools coincide (one plain string,
// no CR, zero byte or 0x1A, lines under 100000 bytes) the grep format is
// compared byte for byte with grep's own output.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "RunCli.h"
#include "TempTree.h"

namespace trovask::testing {
namespace {

// A file of several read blocks: lines of all lengths up to 3000 bytes,
// matching ones now alone, now in runs, now close together.
std::string MixedFile(std::uint32_t seed) {
  std::mt19937 random(seed);
  std::string text;
  for (int line = 0; text.size() < 700'000; ++line) {
    const unsigned kind = random() % 100;
    std::string body = "line " + std::to_string(line);
    body += std::string(kind < 5 ? random() % 3000 : random() % 60, static_cast<char>('a' + random() % 26));
    if (kind < 3) body.clear();  // an empty line now and then
    if (kind >= 90) body.insert(random() % (body.size() + 1), "needle");
    text += body + "\n";
  }
  return text + "needle without a line feed";
}

std::string Grep(const TempTree& tree, const std::string& flags, const std::vector<std::string>& files) {
  std::string command = "grep --color=never -H " + flags + " needle";
  for (const auto& f : files) command += " " + Quote(tree.Path(f));
  command += " >" + Quote(tree.Path(".grep")) + " 2>/dev/null";
  // grep ends with 1 when nothing matches; only a failed start is a fault here.
  if (std::system(command.c_str()) == -1) ADD_FAILURE() << "cannot run " << command;
  return Slurp(tree.Path(".grep"));
}

std::vector<std::string> Split(const std::string& flags) {
  std::istringstream in(flags);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

TEST(ContextCli, GrepFormatIsByteForByteGrepsOwn) {
  TempTree tree;
  tree.File("a.txt", MixedFile(1));
  tree.File("b.txt", MixedFile(2));
  tree.File("c.txt", "l1\nl2 needle\nl3\n");
  const std::vector<std::string> files{"a.txt", "b.txt", "c.txt"};
  for (const std::string flags : {"-n -C 2", "-A 1", "-B 3", "-c", "-m 2", "-v", "-n -v -C 1",
                                  "-n -m 2 -A 3", "-c -v"}) {
    const std::string expected = Grep(tree, flags, files);
    ASSERT_FALSE(expected.empty()) << flags;
    for (const char* threads : {"-j1", "-j3"}) {
      std::vector<std::string> args{"--format=grep", threads};
      for (const auto& w : Split(flags)) args.push_back(w);
      args.insert(args.end(), {tree.Path(), "*.txt", "needle"});
      const Outcome r = RunCli(tree.Path(), args);
      EXPECT_EQ(r.status, 0) << flags;
      EXPECT_TRUE(r.out == expected) << flags << " " << threads << ": the output differs from grep's";
    }
  }
}

// Where grep's rules differ: CR bytes are dropped and a long line is read in
// pieces of 100000 bytes, each listed as a line of its own.
TEST(ContextCli, GrepFormatListsPiecesOfALongLineAndDropsCr) {
  TempTree tree;
  tree.File("a.txt", "first\r\n" + std::string(100000, 'a') + std::string(100000, 'b') + "needle\r\nafter\r\n");
  const Outcome r = RunCli(tree.Path(), {"--format=grep", "-n", "-C", "1", tree.Path(), "a.txt", "needle"});
  const std::string path = tree.Path("a.txt");
  EXPECT_TRUE(r.out == path + "-3-" + std::string(100000, 'b') + "\n" + path + ":4:needle\n" + path + "-5-after\n")
      << r.out.substr(0, 200);
}

TEST(ContextCli, QuietPrintsNothingAndAnswersByItsStatus) {
  TempTree tree;
  tree.File("a.txt", "needle\n");
  tree.File("b.txt", "needle\n");
  tree.File("c.txt", "hay\n");
  for (const char* format : {"--format=listing", "--format=grep", "--format=json"}) {
    const Outcome found = RunCli(tree.Path(), {"-q", format, tree.Path(), "*.txt", "needle"});
    EXPECT_EQ(found.out, "") << format;
    EXPECT_EQ(found.err, "") << format;
    EXPECT_EQ(found.status, 0) << format;
    const Outcome none = RunCli(tree.Path(), {"--quiet", format, tree.Path(), "*.txt", "nothing"});
    EXPECT_EQ(none.out + none.err, "") << format;
    EXPECT_EQ(none.status, 1) << format;
    const Outcome error = RunCli(tree.Path(), {"-q", format, tree.Path(), "*.md", "needle"});
    EXPECT_EQ(error.out, "") << format;
    EXPECT_EQ(error.err, "trovask-cli: " + tree.Path() + "/*.md: No such file or directory\n") << format;
    EXPECT_EQ(error.status, 2) << format;
  }
}

TEST(ContextCli, ListingShowsContextAsTheWindowDoesAndCountShowsTheSummaryOnly) {
  TempTree tree;
  tree.File("a.txt", "l1\nl2 needle\nl3\nl4\nl5\nl6 needle\n");
  const std::string shown = tree.Path();
  const std::string rule = "____________________________________________________\n";
  const Outcome context = RunCli(tree.Path(), {"-n", "-C", "1", tree.Path(), "*.txt", "needle"});
  EXPECT_EQ(context.out, shown + "/a.txt:\n\n00001- l1\n00002: l2 needle\n00003- l3\n--\n00005- l5\n"
                                 "00006: l6 needle\n\n2 Matching Lines in 1 Files\n" + rule + "\n");
  const Outcome count = RunCli(tree.Path(), {"-c", tree.Path(), "*.txt", "needle"});
  EXPECT_EQ(count.out, "2 Matching Lines in 1 Files\n" + rule + "\n");
  EXPECT_EQ(count.status, 0);
}

TEST(ContextCli, JsonHasContextObjectsAndInvertedMatchesWithoutSubmatches) {
  TempTree tree;
  tree.File("a.txt", "l1 needle\nl2\nl3 needle\n");
  const Outcome r = RunCli(tree.Path(), {"--format=json", "-v", "-C", "1", tree.Path(), "a.txt", "needle"});
  std::vector<nlohmann::json> objects;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) objects.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(objects.size(), 6u) << r.out;
  EXPECT_EQ(objects[1], nlohmann::json::parse(R"({"type":"context","path":{"text":")" + tree.Path("a.txt") +
                                              R"("},"line_number":1,"text":{"text":"l1 needle"}})"));
  EXPECT_EQ(objects[2]["type"], "match");
  EXPECT_EQ(objects[2]["text"]["text"], "l2");
  EXPECT_EQ(objects[2]["submatches"], nlohmann::json::array());
  EXPECT_EQ(objects[3]["type"], "context");
  EXPECT_EQ(objects[4]["matched_lines"], 1);
  EXPECT_EQ(objects[5]["matched_lines"], 1);
}

}  // namespace
}  // namespace trovask::testing
