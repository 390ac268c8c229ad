// Context around matching lines, inverted matching and a count per file: what
// a file lists, and the facts beside it.
#include <algorithm>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/file/PieceReader.h"

namespace trovask::testing {
namespace {

using Lines = std::vector<std::string>;

// Lines "l1".."lN"; those listed in `hits` read "l<n> needle".
std::string Numbered(int lines, std::initializer_list<int> hits, const char* end = "\n") {
  // The line end follows the last line too, so a case whose file lacks a final LF spells out its
  // text itself. Numbering starts at 1, which lets `hits` name the same lines as the listing.
  std::string text;
  for (int i = 1; i <= lines; ++i) {
    text += "l" + std::to_string(i);
    if (std::find(hits.begin(), hits.end(), i) != hits.end()) text += " needle";
    text += end;
  }
  return text;
}

// One row of the table below, filled by position, so the order of the fields matters.
struct ContextCase {
  const char* Name;
  std::string Content;
  int Before, After;
  // 0 sets no limit: the rows with 0 still list and count every match.
  std::int64_t MaxCount;
  // When true, the lines without the needle are the matches, and those with it can only be
  // context.
  bool Invert;
  Lines Listed;  // the file's lines under its heading, line numbers on
  std::int64_t Counted;
};

class ContextTest : public EngineTest, public ::testing::WithParamInterface<ContextCase> {};

TEST_P(ContextTest, ListsEachLineOnceAndCountsOnlyMatches) {
  const ContextCase& c = GetParam();
  fs.AddFile(u"/W/a.txt", c.Content);
  options.LineNumbers = true;
  contextBefore = c.Before;
  contextAfter = c.After;
  maxCount = c.MaxCount;
  invertMatch = c.Invert;
  // One thread and three must give the same listing and count.
  for (unsigned count : {1u, 3u}) {
    threads = count;
    // The sink gathers over searches, so it is emptied before each. `state` is not cleared here: a
    // count carried over from the first search would fail the second round.
    sink.calls.clear();
    sink.lines.clear();
    Search(u"/W", u"a.txt", u"needle");
    Lines expected{"/W/A.TXT:\n"};
    expected.insert(expected.end(), c.Listed.begin(), c.Listed.end());
    expected.push_back("");
    EXPECT_EQ(Listing(), expected) << c.Name << ", threads " << count;
    EXPECT_EQ(state.MatchingLines, c.Counted) << c.Name;
  }
}

const ContextCase Cases[] = {
    {"overlapping ranges merge", Numbered(10, {3, 5}), 2, 2, 0, false,
     {"00001- l1", "00002- l2", "00003: l3 needle", "00004- l4", "00005: l5 needle", "00006- l6",
      "00007- l7"},
     2},
    {"adjacent groups touch without a break", Numbered(8, {2, 5}), 1, 1, 0, false,
     {"00001- l1", "00002: l2 needle", "00003- l3", "00004- l4", "00005: l5 needle", "00006- l6"}, 2},
    {"groups apart get a break", Numbered(9, {2, 7}), 1, 1, 0, false,
     {"00001- l1", "00002: l2 needle", "00003- l3", "--", "00006- l6", "00007: l7 needle", "00008- l8"}, 2},
    {"at the file's start and end, no final LF", "l1 needle\nl2\nl3\nl4 needle", 3, 3, 0, false,
     {"00001: l1 needle", "00002- l2", "00003- l3", "00004: l4 needle"}, 2},
    {"after only", Numbered(6, {1, 4}), 0, 1, 0, false,
     {"00001: l1 needle", "00002- l2", "--", "00004: l4 needle", "00005- l5"}, 2},
    {"before only, CR LF dropped", Numbered(6, {3, 6}, "\r\n"), 1, 0, 0, false,
     {"00002- l2", "00003: l3 needle", "--", "00005- l5", "00006: l6 needle"}, 2},
    {"max count keeps the last match's trailing context, matching or not", Numbered(9, {2, 3, 4, 8}), 0, 2,
     2, false, {"00002: l2 needle", "00003: l3 needle", "00004- l4 needle", "00005- l5"}, 2},
    {"max count without context ends at the match", Numbered(9, {2, 3, 4}), 0, 0, 1, false,
     {"00002: l2 needle"}, 1},
    {"inverted with context", Numbered(5, {1, 2, 4}), 1, 0, 0, true,
     {"00002- l2 needle", "00003: l3", "00004- l4 needle", "00005: l5"}, 2},
    {"inverted with a count", Numbered(5, {2}), 0, 0, 2, true, {"00001: l1", "00003: l3"}, 2},
    {"context of zero lists matches alone", Numbered(5, {2, 4}), 0, 0, 0, false,
     {"00002: l2 needle", "00004: l4 needle"}, 2},
};

INSTANTIATE_TEST_SUITE_P(Cases, ContextTest, ::testing::ValuesIn(Cases));

// Plain tests need a fixture of their own, since TEST_F supplies no parameter.
class ContextFactsTest : public EngineTest {};

// Records the kind, number and size of each fact of a file's lines.
class KindSink : public RecordingSink {
 public:
  using RecordingSink::RecordingSink;
  void AddListed(const Fact& fact, Text& text) override {
    if (fact.Kind == FactKind::Match || fact.Kind == FactKind::Context || fact.Kind == FactKind::ContextBreak) {
      facts.push_back(std::string(fact.Kind == FactKind::Match     ? "match "
                                  : fact.Kind == FactKind::Context ? "context "
                                                                   : "break ") +
                      std::to_string(fact.LineNumber) + " " + std::to_string(fact.Bytes.size()));
    }
    // Passing every fact on keeps the base class's recording as it would be without this override.
    RecordingSink::AddListed(fact, text);
  }
  Lines facts;
};

// A line of 250006 bytes is three pieces; the needle stands in the third.
TEST_F(ContextFactsTest, PiecesOfALongLineAreContextLikeLinesAndCutOnlyWhenListed) {
  const std::string longLine = std::string(100000, 'a') + std::string(100000, 'b') + "needle" +
                               std::string(49994, 'c') + "\n";
  fs.AddFile(u"/W/a.txt", "first\n" + longLine + "after\nlast needle\n");
  for (unsigned count : {1u, 3u}) {
    // State and sink are new in each round, so nothing needs clearing; only the files and options
    // come from the fixture.
    SearchState runState;
    KindSink kinds(runState);
    SearchRequest request{u"/W", u"a.txt", u"needle", options};
    request.Threads = count;
    request.ContextBefore = 1;
    request.ContextAfter = 1;
    RunSearch(request, runState, kinds, fs);
    EXPECT_EQ(kinds.facts, (Lines{"context 3 100000", "match 4 50000", "context 5 5", "match 6 11"}))
        << "threads " << count;
    EXPECT_EQ(runState.MatchingLines, 2);
    EXPECT_TRUE(runState.LineCut);  // the 100000 bytes of context were cut where listed
    // The longest line is measured by piece, not over the whole joined line.
    EXPECT_EQ(runState.LongestLine, static_cast<std::int64_t>(PieceLimit));
  }
}

TEST_F(ContextFactsTest, FileNamesOnlyIgnoresContext) {
  fs.AddFile(u"/W/a.txt", Numbered(5, {3}));
  options.FileNameOnly = true;
  contextBefore = contextAfter = 2;
  Search(u"/W", u"a.txt", u"needle");
  EXPECT_EQ(sink.lines, (Lines{"/W/A.TXT", "", "1 Matching Lines in 1 Files", ClosingRule}));
}

// Before-context held back across a read: of the lines before the match, one
// lies in the first read, one straddles the two, one is in the second.
TEST_F(ContextFactsTest, HeldLinesSurviveTheReadBetweenThem) {
  std::string content;
  int line = 0;
  // The first read fills the whole block buffer.
  while (content.size() < ReadBlockSize + PieceLimit - 10) content += "filler " + std::to_string(++line) + "\n";
  // `line` is the last number written, and one more filler comes before the needle. If the loop
  // stopped at 1000, the hit is 1002 and its context 999, 1000 and 1001.
  const int hit = line + 2;
  content += "filler " + std::to_string(++line) + "\n";
  content += "filler " + std::to_string(++line) + " needle\n";
  // This line must stay out of the listing, as the test asks for context only before the match.
  content += "tail\n";
  fs.AddFile(u"/W/a.txt", content);
  options.LineNumbers = true;
  contextBefore = 3;
  threads = 1;
  Search(u"/W", u"a.txt", u"needle");
  const auto number = [](int n) { return ToUtf8(ZeroPadded(n, 5)); };
  EXPECT_EQ(Listing(), (Lines{"/W/A.TXT:\n", number(hit - 3) + "- filler " + std::to_string(hit - 3),
                              number(hit - 2) + "- filler " + std::to_string(hit - 2),
                              number(hit - 1) + "- filler " + std::to_string(hit - 1),
                              number(hit) + ": filler " + std::to_string(hit) + " needle", ""}));
}

}  // namespace
}  // namespace trovask::testing
