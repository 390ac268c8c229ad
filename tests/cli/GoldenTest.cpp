// The three output formats on one small tree of awkward files, against
// golden files; the JSON read back must say what the grep format says.
// TROVASK_UPDATE_GOLDEN=1 writes the golden files anew (check the diff).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "RunCli.h"
#include "TempTree.h"

namespace trovask::testing {
namespace {

using Json = nlohmann::json;

// Names that are not UTF-8 or hold a line feed, a CR LF file, a line over
// 100000 bytes, a file that cannot be opened, the recycle bin.
void AwkwardTree(const TempTree& tree) {
  tree.File("a.txt", "alpha needle\r\nno\r\nneedle two\r\n");
  tree.File("caf\xE9 \xFF.txt", "Latin-1 needle: caf\xE9\n");
  tree.File("line\nfeed.txt", "needle after a line feed in the name\n");
  // The first needle starts at offset 100000 of its line. The second line shows whether the search
  // goes on, with the right number, after so long a line.
  tree.File("long.txt", std::string(100000, 'x') + "needle\nneedle once more\n");
  tree.File("RECYCLED/in-the-bin.txt", "needle\n");
  // The explicit length of 32 keeps the text after the zero byte; built from the literal alone,
  // the string would end after 13 characters.
  tree.File("sub/b.txt", std::string("needle needle\0after a zero byte\n", 32));
  // A link to a missing target fails to open for every user, whereas permission bits would not
  // stop root.
  std::filesystem::create_symlink("nowhere", tree.Path("sub/zz-unreadable.txt"));
  tree.File("z.txt", "needle at the end of the folder\n");
}

// Running from inside the tree with "." as the folder keeps the temporary folder's name out of the
// output, so golden files can match from run to run. The shell creates .out and .err in the
// searched tree before the tool starts, but the mask *.txt passes them by.
Outcome RunIn(const TempTree& tree, std::vector<std::string> args) {
  const std::string out = tree.Path(".out"), err = tree.Path(".err");
  const std::string command = "cd " + Quote(tree.Path()) + " && " + CliCommand(args) + " >" + Quote(out) +
                              " 2>" + Quote(err) + " </dev/null";
  const int raw = std::system(command.c_str());
  return {Slurp(out), Slurp(err), ExitStatus(raw)};
}

void ExpectGolden(const std::string& name, const std::string& actual) {
  const std::string path = std::string(TROVASK_GOLDEN_DIR) + "/" + name;
  const char* update = std::getenv("TROVASK_UPDATE_GOLDEN");
  // The temporary stream closes at the end of this statement, so the Slurp below reads the
  // complete new file and the comparison passes.
  if (update && *update == '1') std::ofstream(path, std::ios::binary) << actual;
  EXPECT_EQ(actual, Slurp(path)) << "golden file " << path;
}

TEST(TrovaskCliFormats, EachFormatPrintsTheAwkwardTreeAsItsGoldenFile) {
  TempTree tree;
  AwkwardTree(tree);
  for (const std::string format : {"listing", "grep", "json"}) {
    SCOPED_TRACE(format);
    const Outcome r = RunIn(tree, {"-rn", "--format=" + format, ".", "*.txt", "needle"});
    // Matches in the other files do not turn this status into 0.
    EXPECT_EQ(r.status, 2) << "an error was reported";
    ExpectGolden(format + ".out", r.out);
    ExpectGolden(format + ".err", r.err);
  }
}

// Gathers 6 bits per character and emits a byte once 8 are there. "/w==" gives 63 and 48, so group
// is 4080 with 12 bits; shifted right by 4 that is 0xFF, and the 4 bits left over are dropped at
// '='. Expects only characters of the alphabet before the padding.
std::string FromBase64(const std::string& text) {
  const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  unsigned group = 0;
  int bits = 0;
  for (char c : text) {
    if (c == '=') break;
    group = (group << 6) | static_cast<unsigned>(digits.find(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      // The mask removes bits of bytes already emitted, which stay in group above the current one.
      bytes += static_cast<char>((group >> bits) & 0xFF);
    }
  }
  return bytes;
}

std::string Bytes(const Json& data) {
  return data.contains("text") ? data["text"].get<std::string>() : FromBase64(data["bytes"].get<std::string>());
}

TEST(TrovaskCliFormats, JsonReadBackSaysWhatTheGrepFormatSays) {
  TempTree tree;
  AwkwardTree(tree);
  const Outcome grep = RunIn(tree, {"-rn", "--format=grep", ".", "*.txt", "needle"});
  // No -n here, unlike the grep run: the match objects are expected to carry line_number anyway.
  const Outcome json = RunIn(tree, {"-r", "--format=json", ".", "*.txt", "needle"});
  std::string rebuilt;
  std::istringstream lines(json.out);
  Json summary;
  long matches = 0;
  // Splitting at line feeds is sound because JSON escapes those inside strings, even for the name
  // that holds one.
  for (std::string line; std::getline(lines, line);) {
    const Json object = Json::parse(line);
    if (object["type"] == "match") ++matches;
    if (object["type"] == "match")
      rebuilt += Bytes(object["path"]) + ":" + std::to_string(object["line_number"].get<long>()) + ":" +
                 Bytes(object["text"]) + "\n";
    if (object["type"] == "summary") summary = object;
  }
  // Compares the whole output, so order counts too, and the grep format may print nothing but
  // match lines.
  EXPECT_EQ(rebuilt, grep.out);
  EXPECT_GT(matches, 0);
  // Without a summary object this would compare null with the count and fail.
  EXPECT_EQ(summary["matched_lines"], matches);
  EXPECT_EQ(json.err, grep.err);
}

TEST(TrovaskCliFormats, NamesWithNulAfterThemGoThroughXargs) {
  TempTree tree;
  const std::set<std::string> names = {"./with space.txt", "./line\nfeed.txt", "./bad\xFF\xFE.txt",
                                       "./sub dir/caf\xC3\xA9 \xE9.txt"};
  // The tool prints paths with the "./" of its operand; substr(2) takes it off to create the file.
  for (const std::string& name : names) tree.File(name.substr(2), "a needle\n");
  tree.File("no match.txt", "nothing\n");
  const Outcome listed = RunIn(tree, {"-l0", "-r", ".", "*.txt", "needle"});
  std::set<std::string> paths;
  std::istringstream in(listed.out);
  // Only NUL separates paths, so the name with a line feed stays in one piece. The set makes the
  // order of the walk irrelevant.
  for (std::string path; std::getline(in, path, '\0');) paths.insert(path);
  EXPECT_EQ(paths, names);

  // A pipeline's status is that of its last command, and xargs returns nonzero when ls fails on a
  // path. The cd is needed because the paths are relative.
  const std::string command = "cd " + Quote(tree.Path()) + " && " + CliCommand({"-l0", "-r", ".", "*.txt", "needle"}) +
                              " | xargs -0 ls -d -- >/dev/null";
  EXPECT_EQ(ExitStatus(std::system(command.c_str())), 0) << "ls found every file by its path";
}

}  // namespace
}  // namespace trovask::testing
