// The block-wise search (prefilter, skipped lines, counted line feeds) must
// list exactly what reading piece by piece and testing every piece lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "ChunkedReader.h"
#include "RecordingSink.h"
#include "engine/match/LineMatcher.h"
#include "support/MemoryFileSystem.h"
#include "engine/file/PieceReader.h"
#include "engine/run/SearchRun.h"

namespace trovask::testing {
namespace {

struct Expected {
  std::vector<std::string> lines;
  std::int64_t longest = 0;
};

// Every piece read, measured, upper-cased when asked, and tested.
Expected PieceByPiece(const std::string& content, const Text& strings, const SearchOptions& options) {
  SearchTerms terms = SplitSearchText(strings);
  if (options.IgnoreCase) terms.UpperCaseAll();
  ChunkedReader file(content);
  std::vector<unsigned char> block;
  PieceReader reader(file, block);
  Expected expected;
  Piece piece;
  for (std::int64_t number = 1; reader.Next(piece); ++number) {
    std::string line(reinterpret_cast<const char*>(piece.Data), piece.Size);
    line = line.substr(0, line.find('\0'));
    expected.longest = std::max<std::int64_t>(expected.longest, line.size());
    std::string tested = line;
    if (options.IgnoreCase) UpperCaseAZ(reinterpret_cast<unsigned char*>(tested.data()), tested.size());
    if (!LineMatches({reinterpret_cast<const unsigned char*>(tested.data()), tested.size()}, terms, options))
      continue;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%05lld: ", static_cast<long long>(number));
    Text listed = FromAscii(prefix) + FromFileText(reinterpret_cast<const unsigned char*>(line.data()), line.size());
    if (listed.size() > ListingLimit) listed.resize(ListingLimit);
    expected.lines.push_back(ToUtf8(listed));
  }
  return expected;
}

Expected Searched(const std::string& content, const Text& strings, SearchOptions options,
                  bool showLongest) {
  MemoryFileSystem fs;
  fs.AddFile(u"/W/f.txt", content);
  SearchState state;
  state.ShowLongest = showLongest;
  RecordingSink sink(state);
  RunSearch({u"/W", u"f.txt", strings, options}, state, sink, fs);
  Expected got;
  got.longest = state.LongestLine;
  for (std::size_t i = 1; i + 1 < sink.lines.size() && !sink.lines[i].empty(); ++i) {
    if (sink.lines[0] == "/W/F.TXT:\n") got.lines.push_back(sink.lines[i]);
  }
  return got;
}

void ExpectSame(const std::string& content, const Text& strings, SearchOptions options) {
  options.LineNumbers = true;
  const Expected want = PieceByPiece(content, strings, options);
  const Expected got = Searched(content, strings, options, true);
  EXPECT_EQ(got.lines, want.lines) << "strings '" << ToUtf8(strings) << "', " << content.size() << " bytes";
  EXPECT_EQ(got.longest, want.longest);
  // Unless it is shown, the longest line is only known to reach the piece limit or not.
  const Expected quick = Searched(content, strings, options, false);
  EXPECT_EQ(quick.lines, want.lines);
  EXPECT_EQ(quick.longest, want.longest >= static_cast<std::int64_t>(PieceLimit) ? PieceLimit : 0)
      << content.size() << " bytes";
}

TEST(FastPath, CasesWhereSkippingLinesCouldGoWrong) {
  const std::string x(99990, 'x');
  const struct { std::string content; const char16_t* strings; bool ignoreCase; } cases[] = {
      {"ab\r\ncd split ne\redle\r\nneedle\n", u"needle", false},        // a string split by a CR
      {x + "needle" + x + "\nneedle\n", u"needle", false},              // across a piece boundary
      {x + "nee" + std::string(3, 'y') + "\n" + std::string(250000, 'n') + "needle\n", u"needle", false},
      {"needle\nzero\0needle\nafter\n", u"needle", false},              // a zero byte hides the rest
      {"one\nneedle\n\x1A" "needle\n", u"needle", false},               // 0x1A ends the file
      {"caf\xE9 CAF\xC9\ncaf\xC9\nCAFE\n", u"caf\u00e9", true},         // bytes above 0x7F with Ignore Case
      {"NeEdLe\nneedle\nNEEDLF\n", u"needle", true},
      {std::string(3 * ReadBlockSize, 'z') + "\nneedle\n", u"needle", false},  // a line longer than a block
      {"short\n" + std::string(150000, 'q') + "\nmid needle\n" + std::string(120000, 'q') + "\nneedle", u"needle", false},
  };
  for (const auto& c : cases) {
    SearchOptions options;
    options.IgnoreCase = c.ignoreCase;
    ExpectSame(c.content, c.strings, options);
  }
  // A skipped line just short of, at, or just past the piece limit, wherever
  // it starts in the text searched (which begins after the file's first piece).
  for (const std::size_t before : {0u, 2u, 49999u, 50000u, 50001u, 99999u}) {
    const std::string shortLines = "first\n" + (before ? std::string(before - 1, 'p') + "\n" : "");
    for (const std::size_t length : {PieceLimit - 2, PieceLimit - 1, PieceLimit})
      ExpectSame(shortLines + std::string(length, 'q') + "\nneedle\n", u"needle", {});
  }
  // A matching line, its LF included, of one piece, of exactly one, and just past it.
  for (const std::size_t length : {PieceLimit - 1, PieceLimit, PieceLimit + 1}) {
    const std::string fill(length - 1 - 6, 'q');
    ExpectSame("first\nneedle" + fill + "\nlast\n", u"needle", {});
    ExpectSame("first\n" + fill + "needle\nlast\n", u"needle", {});
  }
}

TEST(FastPath, AgreesWithPieceByPieceOnRandomFiles) {
  std::mt19937 random(20261215);
  const std::string alphabet = "aabbAB   \n\n\n\r\xE9\xC9";
  const Text stringAlphabet = u"abAB\u00e9";
  for (int round = 0; round < 300; ++round) {
    std::string content;
    const int parts = 1 + static_cast<int>(random() % 40);
    for (int p = 0; p < parts; ++p) {
      const auto kind = random() % 50;
      if (kind == 0) content += std::string(100000 + random() % 3, 'a');
      else if (kind == 1) content += '\0';
      else if (kind == 2) content += '\x1A';
      else content += alphabet[random() % alphabet.size()];
    }
    Text strings;
    for (auto n = 1 + random() % 3; n > 0; --n) {
      for (auto len = 1 + random() % 3; len > 0; --len) strings += stringAlphabet[random() % stringAlphabet.size()];
      strings += u' ';
    }
    SearchOptions options;
    options.IgnoreCase = random() % 2;
    options.StringsInOrder = random() % 3 == 0;
    options.ORedStrings = random() % 2;
    options.WholeWord = random() % 3 == 0;
    options.DirectOrder = random() % 2;
    ExpectSame(content, strings, options);
  }
}

}  // namespace
}  // namespace trovask::testing
