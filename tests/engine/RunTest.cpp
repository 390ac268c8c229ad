/*
 * Runs whole searches over files held in memory and checks what a user would get: the listed lines
 * in order, the status text and the counters left in the state. Most tests add files, set options,
 * call the fixture's Search and then read the sink and the state that the search filled. Where a
 * case needs a clean start, several runs in one test or a special file system, it builds its own
 * state and sink and calls RunSearch directly. Options and state flags carry over between searches
 * within a test, so they are set before the search they are meant for.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/print/ListingTexts.h"

namespace trovask::testing {
namespace {

using Lines = std::vector<std::string>;

// Has to equal, character for character, the row the run prints around its warning blocks.
const std::string Row =
    "! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! !";

class RunTest : public EngineTest {};

TEST_F(RunTest, NoMatchEndsWithSummaryAndRule) {
  fs.AddFile(u"/W/a.txt", "nothing\n");
  const auto r = Search(u"/W", u"*.txt", u"needle");
  EXPECT_EQ(sink.lines, (Lines{"0 Matching Lines in 0 Files", ClosingRule}));
  EXPECT_EQ(r.status, "0 Matching Lines in 0 Files");
}

// Two input lines give three matches because the second, at 100005 characters, is longer than the
// 100000-character buffer and counts twice. The 12 lines compared are the summary, an empty line,
// the four-line cut block, another empty line, the four-line buffer block and the closing rule.
// The status text has room for one warning, and the buffer's wins.
TEST_F(RunTest, BothWarningBlocksCutLineFirst) {
  fs.AddFile(u"/W/a.txt", std::string(400, 'n') + "\n" + std::string(100005, 'n') + "\n");
  const auto r = Search(u"/W", u"*.txt", u"n");
  const Lines tail(sink.lines.end() - 12, sink.lines.end());
  EXPECT_EQ(tail, (Lines{"3 Matching Lines in 1 Files", "", Row,
                         "TROVASK HAS LIMITED THE LENGTH OF THE LONGEST LISTED LINE TO 300 CHARACTERS",
                         "SOME OR ALL OF THE SEARCH STRINGS MIGHT NOT APPEAR IN EACH LINE", Row, "", Row,
                         "LONGEST INPUT LINE EXCEEDED BUFFER SIZE (100000 CHARACTERS)",
                         "LISTED RESULTS MAY BE INCOMPLETE", Row, ClosingRule}));
  EXPECT_EQ(r.status,
            "LONGEST INPUT LINE EXCEEDED BUFFER SIZE (100000 CHARACTERS) - LISTED RESULTS MAY BE INCOMPLETE");
}

TEST_F(RunTest, CutLineAloneGivesItsStatusText) {
  fs.AddFile(u"/W/a.txt", std::string(302, 'n') + "\n");
  options.LineNumbers = true;  // 7 characters of prefix push 302 over 308
  const auto r = Search(u"/W", u"*.txt", u"n");
  EXPECT_EQ(sink.lines[1].size(), 308u);
  EXPECT_EQ(r.status,
            "LONGEST LISTED LINE LIMITED TO 300 CHARACTERS - EACH LISTED LINE MAY NOT DISPLAY ALL STRINGS");
}

// The exact longest line is measured only when it is shown; otherwise only
// whether a line reaches the limit, and LongestLine is then 0 or 100000.
TEST_F(RunTest, BufferWarningStartsAtAMeasuredLengthOf100000) {
  // The characters exclude the line feed: 99999 of them measure 100000 and warn, while 99998
  // measure 99999 and don't.
  struct Case { std::size_t characters; bool warned; };
  for (const Case c : {Case{99998, false}, Case{99999, true}, Case{100000, true}}) {
    for (const bool showLongest : {false, true}) {
      MemoryFileSystem files;
      files.AddFile(u"/W/a.txt", std::string(c.characters, 'q') + "\n");  // the LF counts
      SearchState s;
      s.ShowLongest = showLongest;
      RecordingSink rec(s);
      RunSearch({u"/W", u"*.txt", u"zzz", options}, s, rec, files);
      // Measuring stops at 100000, so the 100000-character line doesn't report 100001.
      const std::int64_t measured = std::min<std::int64_t>(c.characters + 1, 100000);
      EXPECT_EQ(s.LongestLine, showLongest ? measured : c.warned ? 100000 : 0) << c.characters;
      // Two lines are the summary and the closing rule; a warning adds five: an empty line, a row,
      // two lines of text and a row.
      EXPECT_EQ(rec.lines.size(), c.warned ? 7u : 2u) << c.characters;
    }
  }
}

TEST_F(RunTest, ZeroByteEndsTheMeasuredLine) {
  state.ShowLongest = true;
  fs.AddFile(u"/W/a.txt", std::string(10, 'q') + std::string(1, '\0') + std::string(50000, 'q') + "\n");
  Search(u"/W", u"*.txt", u"zzz");
  // Neither the 50000 characters after the zero byte nor the line feed count.
  EXPECT_EQ(state.LongestLine, 10);
}

TEST_F(RunTest, ShowLongestReportsTheLongestLineWhateverElseHappened) {
  state.ShowLongest = true;
  fs.AddFile(u"/W/a.txt", "abc\n" + std::string(500, 'n') + "\n");
  // The 500 characters and their line feed make 501. That line is also cut when listed, yet the
  // longest-line text takes the place of the cut warning in the status.
  EXPECT_EQ(Search(u"/W", u"*.txt", u"n").status, "Longest string found = 501 characters");
  // Gives 0, not 501, because the measured length starts again with each run while ShowLongest
  // stays set.
  EXPECT_EQ(Search(u"/Empty", u"*.txt", u"n").status, "Longest string found = 0 characters");
}

TEST_F(RunTest, FileNamesOnlyPutsOneEmptyLineBeforeTheSummary) {
  fs.AddFile(u"/W/a.txt", "hit\n").AddFile(u"/W/b.txt", "hit\nhit\n");
  options.FileNameOnly = true;
  Search(u"/W", u"*.txt", u"hit");
  // Three lines are counted although each file is named once, so b.txt is searched beyond its
  // first match.
  EXPECT_EQ(sink.lines, (Lines{"/W/A.TXT", "/W/B.TXT", "", "3 Matching Lines in 2 Files", ClosingRule}));
}

TEST_F(RunTest, StopWithoutSubfoldersEndsTheScanAtTheNextFile) {
  fs.AddFile(u"/W/a.txt", "hit\n").AddFile(u"/W/b.txt", "hit\n");
  // The stop is raised from inside the run, at a pump that comes before any match is counted,
  // hence 0 although both files hold a hit.
  sink.onPump = [this] { state.StopRequested = true; };
  EXPECT_EQ(Search(u"/W", u"*.txt", u"hit").status, "0 Matching Lines in 0 Files -- SEARCH INTERRUPTED");
}

// A file system whose files all report that they were cut at the limit for
// files of unknown size.
class CuttingFileSystem : public MemoryFileSystem {
 public:
  // A failed open is passed on as null with the error the base class set, so only real readers get
  // wrapped.
  std::unique_ptr<FileReader> OpenFile(const std::string& path, int& error) override {
    auto inner = MemoryFileSystem::OpenFile(path, error);
    if (!inner) return nullptr;
    return std::make_unique<CutReader>(std::move(inner));
  }

 private:
  // Forwards reading, failure and closing to the reader it owns, and claims a cut even though the
  // contents were read whole. SizeAtOpen isn't forwarded, so the base class's answer stands.
  class CutReader : public FileReader {
   public:
    explicit CutReader(std::unique_ptr<FileReader> inner) : inner_(std::move(inner)) {}
    std::size_t Read(unsigned char* buffer, std::size_t size) override { return inner_->Read(buffer, size); }
    bool ReadFailed() const override { return inner_->ReadFailed(); }
    bool Close() override { return inner_->Close(); }
    bool Cut() const override { return true; }

   private:
    std::unique_ptr<FileReader> inner_;
  };
};

TEST_F(RunTest, FilesCutAtTheLimitForUnsizedFilesAreNamedOnceAfterTheSummary) {
  const std::string row =
      "! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! !";
  // The files must be named in the same order whether one thread or four read them.
  for (const unsigned threads : {1u, 4u}) {
    CuttingFileSystem files;
    files.AddFile(u"/P/a", "hit\n").AddFile(u"/P/b", "none\n");
    for (int i = 0; i < 40; ++i) files.AddFile(u"/P/Sub/many-files-" + FromUtf8(std::to_string(i)), "x\n");
    SearchState s;
    RecordingSink rec(s);
    SearchOptions o;
    o.SearchSubs = true;
    SearchRequest request{u"/P", u"*", u"hit", o};
    request.Threads = threads;
    const Text status = RunSearch(request, s, rec, files);
    // Skips the heading and the match, so the closing lines can be indexed from the summary.
    const auto summary = std::find(rec.lines.begin(), rec.lines.end(), "1 Matching Lines in 1 Files");
    ASSERT_GE(rec.lines.end() - summary, 7);
    const Lines closing(summary, rec.lines.end());
    EXPECT_EQ(closing[0], "1 Matching Lines in 1 Files");
    EXPECT_EQ(closing[1], "");
    EXPECT_EQ(closing[2], row);
    EXPECT_EQ(closing[3], "FILES OF UNKNOWN SIZE WERE READ ONLY TO THEIR FIRST 1048576 BYTES");
    // The folder found by the walk is shown upper-cased, while file names keep their case.
    EXPECT_EQ(closing[4].rfind("CUT: /P/a, /P/b, /P/SUB/many-files-0, ", 0), 0u) << closing[4];
    EXPECT_LE(closing[4].size(), 300u) << "named as far as the listing shows whole";
    EXPECT_TRUE(closing[4].ends_with(" MORE")) << closing[4];
    EXPECT_EQ(closing[5], row);
    const Lines leftOut(closing.begin() + 6, closing.begin() + 11);
    // The list above is shortened, but this count covers all 42 files: a, b and the 40 in Sub.
    EXPECT_EQ(leftOut, (Lines{"", row, "LEFT OUT BY THE SEARCH'S RULES", "42 FILES OF UNKNOWN SIZE READ IN PART", row}));
    // The list of names is fitted to the limit before it is listed, so it doesn't set off the
    // cut-line warning.
    EXPECT_FALSE(s.LineCut);
    EXPECT_EQ(ToUtf8(status), "1 Matching Lines in 1 Files") << "the status text is the summary still";
  }
}

// Spaces alone split into zero search strings, and with none to look for each line matches,
// including the empty one and the last one without a line feed.
TEST_F(RunTest, SpacesAloneMatchEveryLine) {
  fs.AddFile(u"/W/a.txt", "one\n\nthree");
  options.LineNumbers = true;
  Search(u"/W", u"*.txt", u"   ");
  EXPECT_EQ(Listing(), (Lines{"/W/A.TXT:\n", "00001: one", "00002: ", "00003: three", ""}));
}

TEST_F(RunTest, OutputFailureStillWritesTheClosingLines) {
  fs.AddFile(u"/W/a.txt", "hit\nhit\n");
  // The heading is append 0 and succeeds; the first "hit" is append 1, which is recorded and then
  // reported as failed. The second hit is therefore neither listed nor counted.
  sink.failFrom = 1;
  const auto r = Search(u"/W", u"*.txt", u"hit");
  EXPECT_EQ(sink.lines, (Lines{"/W/A.TXT:\n", "hit", "1 Matching Lines in 1 Files", ClosingRule}));
  EXPECT_TRUE(state.OutputFailed);
}

TEST_F(RunTest, EachRunResetsCountersAndLineCutButNotTheOtherFlags) {
  fs.AddFile(u"/W/a.txt", std::string(400, 'n') + "\n");
  Search(u"/W", u"*.txt", u"n");
  EXPECT_TRUE(state.LineCut);
  state.StopRequested = true;
  Search(u"/W", u"*.txt", u"zzz");
  EXPECT_FALSE(state.LineCut);
  EXPECT_EQ(state.MatchingLines, 0);
  EXPECT_TRUE(state.StopRequested) << "the window clears it, not the run";
  EXPECT_TRUE(state.FolderPath.empty()) << "the run's buffers are released";
}

TEST_F(RunTest, FiveHundredStringsAndHugePathsAreFine) {
  Text strings;
  // 250 one-letter strings with their spaces fill 500 characters. The line matches all of them but
  // counts once.
  for (int i = 0; i < 250; ++i) strings += u"x ";
  Text path = u"/";
  for (int i = 0; i < 500; ++i) path += u"deepfolder/";  // 5500 characters
  path += Text(40000, u'p');
  fs.AddFile(path + u"/a.txt", "x\n");
  const auto r = Search(path.c_str(), u"*.txt", strings.c_str());
  EXPECT_EQ(state.MatchingLines, 1);
  EXPECT_TRUE(state.LineCut) << "the heading of a 45000-character path is cut when listed";
}

// How a reader of the listing tells a line's number from its own text.
TEST(ListingTexts, TellTheLineNumberPrefix) {
  const struct {
    const char16_t* Listed;
    // A prefix is at least five digits, then a colon or hyphen, then a space, and its length
    // includes all three: "123456: x" gives 6 + 2 = 8. Four digits or a missing space give 0.
    std::size_t Length;
  } cases[] = {{u"00016: alpha", 7}, {u"00016- alpha", 7}, {u"123456: x", 8}, {u"00016: ", 7},
               {u"0016: alpha", 0}, {u"00016:alpha", 0}, {u"00016 alpha", 0}, {u"alpha", 0}, {u"", 0}};
  for (const auto& c : cases) EXPECT_EQ(LineNumberPrefixLength(c.Listed), c.Length) << ToUtf8(c.Listed);
}

}  // namespace
}  // namespace trovask::testing
