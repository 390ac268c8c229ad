// The strings as regular expressions: the matcher's rules on patterns'
// matches, the required literal that prefilters lines, limits and errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "EventRecorder.h"
#include "MatcherModes.h"
#include "RecordingSink.h"
#include "support/MemoryFileSystem.h"
#include "engine/match/LineMatcher.h"
#include "engine/match/Prefilter.h"
#include "engine/match/RequiredLiteral.h"
#include "engine/match/SearchTerms.h"
#include "engine/match/Submatches.h"
#include "engine/run/SearchRun.h"
#include "engine/text/ByteSearch.h"

namespace trovask {
namespace {


SearchTerms Compiled(const std::string& strings, const SearchOptions& options) {
  SearchRequest request;
  request.SearchText = FromUtf8(strings);
  request.Options = options;
  request.Regex = true;
  SearchTerms terms = SearchTermsOf(request);
  if (options.IgnoreCase) terms.UpperCaseAll();  // as the walk does: the patterns stay as compiled
  return terms;
}

LineVerdict Judge(const std::string& strings, const std::string& line, const std::string& mode) {
  const SearchOptions options = OptionsFor(mode);
  const SearchTerms terms = Compiled(strings, options);
  return JudgeLine({reinterpret_cast<const unsigned char*>(line.data()), line.size()}, terms, options);
}

struct PatternCase {
  const char* strings;
  const char* line;
  const char* mode;  // I in order, O or, D direct order, W whole words, C ignore case
  bool matches;
};

const PatternCase Cases[] = {
    // All mode: every pattern somewhere, in any order.
    {"al.ha", "an alpha here\n", "", true},
    {"al.ha", "an al\nha\n", "", false},
    {"spin_lock\\w*irq b+", "spin_lock_irqsave(bb)\n", "", true},
    {"spin_lock\\w*irq x{2}", "spin_lock_irqsave(x)\n", "", false},
    {"^foo$", "foo\n", "", true},  // the LF is not part of the subject
    {"^foo\\s$", "foo\n", "", false},
    {"struct\\x20page", "struct page *p", "", true},
    // Or mode.
    {"zzz mutex_lock\\(", "mutex_lock(&m);", "O", true},
    {"zzz yyy", "mutex_lock(&m);", "O", false},
    // Ordered: each pattern from the start of the previous match.
    {"a.c b", "abc", "I", true},
    {"b a", "ab", "I", false},
    {"cat dog", "dog cat", "I", false},
    {"cat dog", "cat dog", "I", true},
    // Direct Order: the gap counts from the end of the previous match.
    {"fo+ bar", "fooo-bar", "ID", true},
    {"fo+ bar", "fooo--bar", "ID", false},
    {"fo+ bar", "foo x fooo bar", "ID", true},  // after a restart past the first match
    {"[0-9]+ x", "12345x", "ID", true},
    {"[0-9]+ x", "12345 \xc3\xa9x", "ID", false},
    {"[0-9]+ x", "12345\xc3\xa9x", "ID", true},  // the one character may be a UTF-8 one
    // Whole Words: the match's ends, with the program's own word rule.
    {"foo\\w*", "xfoo foobar", "W", true},
    {"foo\\w*", "xfoobar", "W", false},
    {"foo", "(foo)", "W", false},
    {"\\(foo\\)", "a (foo) b", "W", true},
    // Ignore Case folds all of Unicode inside a pattern.
    {"caf\xc3\xa9", "CAF\xc3\x89", "C", true},
    {"caf\xc3\xa9", "CAF\xc3\x89", "", false},
    {"stra\xc3\x9f" "e", "STRASSE", "C", false},  // one character to one: ß is not ss
    {"k", "\xe2\x84\xaa", "C", true},           // the Kelvin sign folds to k
    // Invalid UTF-8 in a line never matches, and does not hide what follows.
    {"a.b", "a\xff" "b", "", false},
    {"ok", "\xff\xfe ok", "", true},
};

TEST(Patterns, TheMatchersRulesApplyToEachPatternsMatches) {
  for (const PatternCase& c : Cases) {
    EXPECT_EQ(Judge(c.strings, c.line, c.mode), c.matches ? LineVerdict::Match : LineVerdict::NoMatch)
        << "strings '" << c.strings << "' line '" << c.line << "' mode '" << c.mode << "'";
  }
}

TEST(Patterns, ALineThatHitsTheMatchLimitIsUndecidedUnlessAnotherPatternSettlesIt) {
  const std::string line = std::string(50000, 'a') + "b\n";
  EXPECT_EQ(Judge("(a+)+$", line, ""), LineVerdict::Undecided);
  EXPECT_EQ(Judge("(a+)+$ zzz", line, "O"), LineVerdict::Undecided);
  EXPECT_EQ(Judge("(a+)+$ b", line, "O"), LineVerdict::Match);
  EXPECT_EQ(Judge("zzz (a+)+$", line, ""), LineVerdict::NoMatch);  // settled before the limit
  EXPECT_EQ(Judge("(a+)+$", "aaab\n", ""), LineVerdict::NoMatch);
}

TEST(Patterns, APatternThatDoesNotCompileIsNamedWithItsPlaceAndReason) {
  SearchRequest request;
  request.SearchText = u"fine caf\u00e9(x [";
  request.Regex = true;
  SearchTerms terms;
  const auto error = MakeSearchTerms(request, terms);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Pattern, Text(u"caf\u00e9(x"));
  EXPECT_EQ(error->Offset, 6u);  // characters, not bytes
  EXPECT_EQ(ToUtf8(PatternErrorText(*error)),
            "Cannot compile the pattern \"caf\xc3\xa9(x\" at character 6: missing closing parenthesis");
  request.Regex = false;
  EXPECT_FALSE(MakeSearchTerms(request, terms).has_value());  // literal text always compiles
  EXPECT_EQ(terms.Patterns, nullptr);
}

TEST(Patterns, TheRequiredLiteralsAreEachAlternativesLongestRunNoQuantifierCanDrop) {
  const struct {
    const char* pattern;
    bool caseless;
    std::vector<std::string> literals;
  } cases[] = {
      {"spin_lock\\w*irq", false, {"spin_lock"}},
      {"(mutex|spin)_lock\\(", false, {"_lock("}},
      {"\\bstruct\\x20page\\b", false, {"struct page"}},
      {"colou?r", false, {"colo"}},
      {"ab*cdef", false, {"cdef"}},
      {"abc{0,2}def", false, {"def"}},
      {"abc{2}de", false, {"abc"}},
      {"x[abc]yz", false, {"yz"}},
      {"[]a]bcd", false, {"bcd"}},
      {"[[:alpha:]]bcd", false, {}},  // where a class with a "[" ends is PCRE2's to say
      {"[:)]|bcd", false, {}},
      {"a.bb+c", false, {"bb"}},
      {"caf\xc3\xa9?s", false, {"caf"}},
      {"\xc3\xa9t\xc3\xa9", false, {"\xc3\xa9t\xc3\xa9"}},
      {"(a+)+$", false, {}},
      // One literal for each alternative at the top, or none.
      {"foo|barbaz", false, {"foo", "barbaz"}},
      {"spin_lock|mutex_(un)?lock\\(", false, {"spin_lock", "mutex_"}},
      {"foo|\\w+", false, {}},
      {"a|", false, {}},
      {"(?i)abc", false, {}},
      {"(*UTF)abc", false, {}},
      {"(a(*ACCEPT))bcd", false, {}},
      {"xy&(?#note)?z", false, {"xy"}},
      {"\\Qa.b\\E", false, {}},
      {"a{,3}bcd", false, {}},  // not read: PCRE2 decides what it is
      {"(?:ab)cde", false, {"cde"}},
      {"(?<=xy)zw", false, {"zw"}},
      {"\\p{Lu}abc", false, {"abc"}},
      // What an escape names is no literal: a property's letter, a
      // reference's or an octal character's digits; a quote after it is one.
      {"\\pLabc", false, {"abc"}},
      {"(a)\\12bc", false, {"bc"}},
      {"\\g-1xyz", false, {"xyz"}},
      {"\\0'ab|cd'", false, {"'ab", "cd'"}},
      {"\\k'n'uv", false, {"uv"}},
      {"\\pp'x|y'z", false, {"'x", "y'z"}},
      // Caseless: a-z upper-cased; k, s and non-ASCII letters left out.
      {"spin_lock", true, {"PIN_LOC"}},
      {"caf\xc3\xa9", true, {"CAF"}},
      {"struct", true, {"TRUCT"}},
  };
  for (const auto& c : cases) EXPECT_EQ(RequiredLiterals(c.pattern, c.caseless), c.literals) << c.pattern;
}

// Every line a pattern matches holds one of its required literals: patterns made of
// random pieces of PCRE2's syntax, against lines made of the same letters.
TEST(Patterns, EveryMatchHoldsThePatternsRequiredLiteral) {
  static const char* const pieces[] = {
      "a", "b", "k", "s", "ab", "ba", "\\x61", "\\.", ".", "*", "+", "?", "{2}", "{0,1}", "{1,}", "+?", "*+",
      "(", ")", "(?:", "(?=a", "(?!b", "(?<=a)", "|", "[ab]", "[^a]", "\\w", "\\b", "^", "$", "\\d",
      "\xc3\xa9", "\xc3\x89", "\\K", "(a|b)", "\\Qab\\E", "(?i)", "K", "[[:a:]]", "[:", ":]", "[a-]", "\\0", "'", "\\pL", "\\pp", "\\1", "(*ACCEPT)", "(?#c)", "\\k'n'",
  };
  static const char* const letters[] = {"a", "b", "k", "s", "A", "B", "K", "S", ".", "\xc3\xa9", "\xc3\x89",
                                        "\xe2\x84\xaa", "\xc5\xbf", "1", "-"};
  std::mt19937 random(34);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1), letter(0, std::size(letters) - 1),
      length(1, 8);
  int checked = 0;
  for (int round = 0; round < 4000; ++round) {
    const bool caseless = round % 2 == 1;
    std::string pattern;
    for (std::size_t n = length(random); n > 0; --n) pattern += pieces[piece(random)];
    const std::vector<std::string> literals = RequiredLiterals(pattern, caseless);
    if (literals.empty()) continue;
    PatternError error;
    const auto compiled = PatternSet::Compile({pattern}, {}, caseless, error);
    if (!compiled) continue;
    std::vector<ByteSearcher> needles;
    for (const std::string& literal : literals) needles.emplace_back(literal, caseless);
    for (int line = 0; line < 20; ++line) {
      std::string text;
      for (std::size_t n = length(random) * 2; n > 0; --n) text += letters[letter(random)];
      PatternMatch match;
      const auto* data = reinterpret_cast<const unsigned char*>(text.data());
      if (compiled->Find(0, data, text.size(), 0, match) != PatternOutcome::Found) continue;
      ++checked;
      const bool holdsOne = std::any_of(needles.begin(), needles.end(), [&](const ByteSearcher& needle) {
        return needle.Find(data, text.size()) != ByteSearcher::npos;
      });
      EXPECT_TRUE(holdsOne) << "pattern '" << pattern << "' literal '" << literals.front() << "' line '" << text << "'";
    }
  }
  EXPECT_GT(checked, 500);  // the generator makes patterns that match
}

std::vector<Submatch> Hits(const std::string& strings, const std::string& text, const std::string& mode) {
  const SearchOptions options = OptionsFor(mode);
  SearchRequest request;
  request.SearchText = FromUtf8(strings);
  request.Options = options;
  request.Regex = true;
  return SubmatchFinder(SearchTermsOf(request), options).Find(text);
}

TEST(Patterns, HitsAreEachPatternsMatchesLeftToRightAndWholeWordsOnly) {
  EXPECT_EQ(Hits("a+", "caaab aa", ""), (std::vector<Submatch>{{1, 4}, {6, 8}}));
  EXPECT_EQ(Hits("x* b", "ab", ""), (std::vector<Submatch>{{1, 2}}));  // empty matches mark nothing
  EXPECT_EQ(Hits("foo\\w*", "xfoo foobar foo", "W"), (std::vector<Submatch>{{5, 11}, {12, 15}}));
  EXPECT_EQ(Hits("lock mute?x_lock", "mutex_lock", ""), (std::vector<Submatch>{{0, 10}, {6, 10}}));
  EXPECT_EQ(Hits("CAF\xc3\x89", "caf\xc3\xa9!", "C"), (std::vector<Submatch>{{0, 5}}));
}

TEST(Patterns, ThePrefilterLooksForEachPatternsRequiredLiteral) {
  const std::string block = "one\nspin_lock_irq\ntwo\n";
  const auto* data = reinterpret_cast<const unsigned char*>(block.data());
  const SearchOptions all = OptionsFor("");
  Prefilter literal(Compiled("spin_lock\\w*irq", all), all);
  ASSERT_TRUE(literal.Enabled());
  EXPECT_EQ(literal.NextCandidate(data, 0, block.size()), 4u);
  // One of a pattern's alternatives: the nearest of their literals.
  Prefilter either(Compiled("zzz|irq two", all), all);
  ASSERT_TRUE(either.Enabled());
  EXPECT_EQ(either.NextCandidate(data, 0, block.size()), 14u);
  EXPECT_FALSE(Prefilter(Compiled("zzz|\\w+", all), all).Enabled());
  // With --or, one pattern without a literal may match any line.
  const SearchOptions any = OptionsFor("O");
  EXPECT_FALSE(Prefilter(Compiled("spin_lock [0-9]+", any), any).Enabled());
  EXPECT_TRUE(Prefilter(Compiled("spin_lock [0-9]+", all), all).Enabled());
  EXPECT_FALSE(Prefilter(Compiled("\\w+", all), all).Enabled());
}

// With regular expressions, a line that hits the matching limit is reported
// by its number in walk order, with or without context, and the file's
// search goes on.
TEST(Patterns, ALineAtTheMatchingLimitIsReportedAndTheSearchGoesOn) {
  const std::string backtracks = std::string(50000, 'a') + "b\n";
  for (unsigned threads : {1u, 4u}) {
    for (int context : {0, 1}) {
      MemoryFileSystem fs;
      fs.AddFile(u"/T/a.txt", "aab\n" + backtracks + "aa\n");
      fs.AddFile(u"/T/b.txt", "aa\n");
      testing::EventRecorder events;
      SearchRequest request{u"/T", u"*.txt", u"(a+)+$", {}};
      request.Regex = true;
      request.Threads = threads;
      request.ContextBefore = context;
      Search(request, events, fs);
      // Neither listed nor held as context: line 1 is too far from line 3.
      const std::vector<std::string> expected{"folder /T/ @3", "undecided 2 /T/a.txt @3", "begin /T/a.txt @3", "match 3 [aa] /T/a.txt",
                            "end 1 /T/a.txt", "begin /T/b.txt @3", "match 1 [aa] /T/b.txt", "end 1 /T/b.txt",
                            "run 2 lines 2 files longest 0"};
      EXPECT_EQ(events.events, expected) << threads << " threads, context " << context;
    }
  }
}

// The listing's error line for it, asked as a read error is: OK goes on with
// the file, Cancel ends the run there.
TEST(Patterns, TheListingListsAndAsksAboutALineAtTheMatchingLimit) {
  for (DialogAnswer answer : {DialogAnswer::Ok, DialogAnswer::Cancel}) {
    MemoryFileSystem files;
    files.AddFile(u"/W/a.txt", std::string(50000, 'a') + "b\naa\n");
    SearchState state;
    testing::RecordingSink sink(state);
    sink.answers = {answer};
    SearchRequest request{u"/W", u"*.txt", u"(a+)+$", {}};
    request.Regex = true;
    RunSearch(request, state, sink, files);
    const std::string message = "Matching limit reached in line 1 of file /W/a.txt\n";
    EXPECT_EQ(sink.Calls("ask"), (std::vector<std::string>{"ask ERROR: " + message +
                                                 (answer == DialogAnswer::Ok ? " -> OK" : " -> Cancel")}));
    EXPECT_EQ(sink.Calls("progress").size(), 1u);
    EXPECT_EQ(state.MatchingLines, answer == DialogAnswer::Ok ? 1 : 0);
  }
}

}  // namespace
}  // namespace trovask
