#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/match/Submatches.h"

namespace trovask {
namespace {

struct DecidingCase {
  const char* name;
  const char16_t* strings;
  bool wholeWords;
  std::size_t startLimit;
  std::size_t deciding;
  // A line whose occurrences before the limit Find judges the same on the
  // deciding bytes alone as on the whole line, and differently on one byte
  // fewer (empty: no such line for this case).
  std::string_view line;
};

TEST(SubmatchFinder, BytesDecidingReachesTheLastStartsEndAndTheWholeWordLookAfterIt) {
  const DecidingCase cases[] = {
      {"an occurrence may start on the last byte before the limit", u"abc", false, 4, 6, "xxxabc"},
      {"the longest string sets the reach", u"ab abcde", false, 4, 8, "xxxabcde"},
      {"whole words also read the byte after the occurrence", u"abc", true, 4, 7, "xx abcd"},
      {"a byte string of a character beyond ASCII counts its bytes", u"\u00e9t\u00e9", false, 2, 6,
       "x\xC3\xA9t\xC3\xA9"},
      {"a limit of 0: nothing starts before it", u"abc", true, 0, 0, ""},
      {"no strings: nothing is found", u"   ", true, 10, 0, ""},
      {"no limit", u"abc", true, std::string_view::npos, std::string_view::npos, ""},
  };
  for (const DecidingCase& c : cases) {
    SCOPED_TRACE(c.name);
    SearchOptions options;
    options.WholeWord = c.wholeWords;
    const SubmatchFinder finder(SplitSearchText(c.strings), options);
    EXPECT_EQ(finder.BytesDeciding(c.startLimit), c.deciding);
    if (c.line.empty()) continue;
    ASSERT_EQ(c.line.size(), c.deciding) << "the line ends where the deciding bytes do";
    const std::string whole = std::string(c.line) + "z";  // a word character after them
    EXPECT_EQ(finder.Find(whole.substr(0, c.deciding), c.startLimit), finder.Find(whole, c.startLimit));
    EXPECT_NE(finder.Find(whole.substr(0, c.deciding - 1), c.startLimit), finder.Find(whole, c.startLimit))
        << "one byte fewer would not decide them all";
  }
}

// Find into a vector kept from line to line gives what Find returns, whatever
// the vector held from the line before.
TEST(SubmatchFinder, FindsIntoAKeptVectorAsIntoANewOne) {
  struct Line {
    std::string_view text;
    std::size_t startsBefore;
  };
  const Line lines[] = {
      {"abc xabcx abc", std::string_view::npos},
      {"no occurrence here", std::string_view::npos},
      {"ab abcab", std::string_view::npos},
      {"abc abc abc", 5},
      {"", std::string_view::npos},
  };
  for (const bool wholeWords : {false, true}) {
    SearchOptions options;
    options.WholeWord = wholeWords;
    options.IgnoreCase = true;
    for (const char16_t* strings : {u"abc", u"ab abc bca"}) {
      const SubmatchFinder finder(SplitSearchText(strings), options);
      std::vector<Submatch> kept{{100, 103}};  // left from an earlier line
      for (const Line& line : lines) {
        SCOPED_TRACE(std::string(line.text));
        finder.Find(line.text, line.startsBefore, kept);
        EXPECT_EQ(kept, finder.Find(line.text, line.startsBefore));
      }
    }
  }
}

}  // namespace
}  // namespace trovask
