#include <gtest/gtest.h>

#include <string>

#include "MatcherModes.h"
#include "engine/match/LineMatcher.h"

namespace trovask {
namespace {

struct MatcherCase {
  const char* strings;  // the Search Strings text
  const char* line;     // the line as the matcher sees it
  const char* mode;     // letters: I in order, O or, D direct order, W whole words
  bool matches;
};


bool Matches(const MatcherCase& c) {
  const SearchTerms terms = SplitSearchText(FromUtf8(c.strings));
  const std::string line = c.line;
  return LineMatches({reinterpret_cast<const unsigned char*>(line.data()), line.size()}, terms,
                     OptionsFor(c.mode));
}

const MatcherCase Cases[] = {
    // All mode: strings anywhere, in any order, overlapping allowed.
    {"the long cause", "because they lasted longer than expected\n", "", true},
    {"the long cause", "because they lasted longer than expected\n", "W", false},
    {"cat the", "the cat sat", "", true},
    {"cat the", "the cat sat", "I", false},
    {"the cat", "the cat sat", "I", true},
    {"x x", "x", "", true},
    {"abc bcd", "abcd", "", true},
    {"abc z", "abcd", "", false},
    // No strings at all.
    {" ", "", "", true},
    {" ", "anything", "", true},
    {" ", "anything", "O", false},
    {" ", "anything", "I", true},
    {" ", "anything", "ID", true},
    // Any mode: the first string that succeeds decides.
    {"q y", "x y", "OW", true},
    {"y", "xy y", "OW", true},
    {"q r", "x y", "O", false},
    {"q y", "xyz", "OW", false},
    // Ordered mode: each search starts where the previous occurrence starts.
    {"ABC AB", "ABC", "I", true},
    {"A A", "A", "I", true},
    {"B A", "AB", "I", false},
    {"a b c", "c b a a b c", "I", true},
    // Direct Order: at most one character between the strings.
    {"foo bar", "foo bar", "ID", true},
    {"foo bar", "foobar", "ID", true},
    {"foo bar", "foo-bar", "ID", true},
    {"foo bar", "x = foo(bar);", "ID", true},
    {"foo bar", "foo  bar", "ID", false},
    {"foo bar", "foo x foo bar", "ID", true},
    {"aa b", "aaa b", "ID", false},
    {"aa b", "xaa b", "ID", true},
    {"foo bar", "foo  bar", "I", true},      // without Direct Order the gap is free
    {"foo bar", "foo  bar", "OD", true},     // Direct Order means nothing outside ordered mode
    {"ab bc", "abc", "ID", true},            // overlapping strings touch
    {"a b c", "a b  c a b c", "ID", true},   // restart after the failing pair
    // Whole words: word start is line start or a space; LF, CR, space and end are word ends.
    {"foo", "foo,bar", "W", false},
    {"foo", "(foo)", "W", false},
    {"foo", "foo\tbar", "W", false},
    {"foo", "x\tfoo", "W", false},
    {"foo", "the foo\n", "W", true},
    {"foo", "the foo", "W", true},
    {"foo", "foo\r", "W", true},
    {"foo", "xfoo foo", "W", true},
    {"foo", "foofoo foo", "W", true},        // overlapping retries
    {"aa", "aaa aa", "W", true},
    {"aa", "aaa", "W", false},
    // Whole words in ordered mode: the first occurrence fixes the chain.
    {"cat dog", "xcat dog cat", "IW", true},
    {"cat dog", "dog catalog cat", "IW", false},
    {"B A BA", "B AB A BA", "IDW", true},
    {"AB CD", "AB XCD", "IDW", false},
    // Strings are matched as their UTF-8 bytes; an undecodable argument byte
    // (carried as U+DC80..U+DCFF) stands for itself.
    {"caf\xC3\xA9", "un caf\xC3\xA9", "", true},
    {"caf\xC3\xA9", "un caf\xE9", "", false},      // Latin-1 é is another byte
    {"caf\xE9", "un caf\xE9", "", true},            // the raw byte 0xE9
    {"\xE2\x82\xAC \xE6\x97\xA5", "5 \xE2\x82\xAC \xE6\x97\xA5", "W", true},
    {"\xE2\x82\xAC x", "x", "O", true},
    // Direct Order: the one character between two strings may be one UTF-8
    // character of any length, but not two.
    {"a b", "a\xC3\xA9" "b", "ID", true},
    {"a b", "a\xE2\x82\xAC" "b", "ID", true},
    {"a b", "a\xF0\x9F\x98\x80" "b", "ID", true},
    {"a b", "a\xC3\xA9\xC3\xA9" "b", "ID", false},
    {"a b", "a\xE9\xE9" "b", "ID", false},          // two Latin-1 bytes are two characters
    {"a b", "a\xC3" "xb", "ID", false},              // a truncated sequence counts as one byte
    {"a b", "a\xE2\x82" "b", "ID", false},
};

TEST(LineMatcher, MatchesEveryCaseOfTheTable) {
  for (const auto& c : Cases) {
    EXPECT_EQ(Matches(c), c.matches)
        << "strings '" << c.strings << "' line '" << c.line << "' mode '" << c.mode << "'";
  }
}

TEST(LineMatcher, WholeWordTestAcceptsLaterOccurrenceOnly) {
  const std::string line = "xfoo foo";
  const LineView view{reinterpret_cast<const unsigned char*>(line.data()), line.size()};
  EXPECT_TRUE(IsWholeWordAt(view, 1, ByteSearcher("foo", false)));
  EXPECT_FALSE(IsWholeWordAt(view, 1, ByteSearcher("fo", false)));
}

TEST(LineMatcher, DirectOrderRestartsWalkThroughALongLine) {
  // Every "ab" but the last is two spaces away from its "cd": each pair fails
  // the gap test and restarts the test after that "ab".
  std::string line;
  for (int i = 0; i < 2000; ++i) line += "ab  cd ";
  const SearchTerms terms = SplitSearchText(u"ab cd");
  SearchOptions o;
  o.StringsInOrder = o.DirectOrder = true;
  const auto view = [](const std::string& s) {
    return LineView{reinterpret_cast<const unsigned char*>(s.data()), s.size()};
  };
  EXPECT_FALSE(LineMatches(view(line), terms, o));
  const std::string ending = line + "ab cd";
  EXPECT_TRUE(LineMatches(view(ending), terms, o));
}

}  // namespace
}  // namespace trovask
