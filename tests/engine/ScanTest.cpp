/*
 * These tests check what the scan of a folder does with each file: which names it takes, how bytes
 * become text, how matches are listed and what happens when a file fails. A test adds files to the
 * in-memory file system, sets options, calls Search and compares the sink's transcript or the
 * counters in the state. Headings appear in upper case while matched lines appear as read. The
 * failure test builds its own file system, state and sink for each combination, because a stop or
 * a count left over would spoil the next one.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"

namespace trovask::testing {
namespace {

using Lines = std::vector<std::string>;

std::string NumberedFile(int lines, std::initializer_list<int> matching) {
  std::string text;
  for (int i = 1; i <= lines; ++i) {
    const bool hit = std::find(matching.begin(), matching.end(), i) != matching.end();
    text += hit ? "The Needle on line " + std::to_string(i) + "\r\n" : "nothing here\r\n";
  }
  return text;
}

class ScanTest : public EngineTest {};

TEST_F(ScanTest, ListsHeadingNumberedLinesAndEmptyLine) {
  fs.AddFile(u"/Work/Notes.txt", NumberedFile(20, {3, 17}));
  options.LineNumbers = true;
  const auto r = Search(u"/Work", u"*.txt", u"Needle");
  // This is the full order of calls for one file: pump, status with the folder, heading, matches,
  // an empty line, then the summary and rule. The heading carries its own LF, whereas matched
  // lines have lost their CR LF.
  const Lines expected = {"pump",
                          "status /WORK/",
                          "line /WORK/NOTES.TXT:\n",
                          "line 00003: The Needle on line 3",
                          "line 00017: The Needle on line 17",
                          "line ",
                          "line 2 Matching Lines in 1 Files",
                          "line " + ClosingRule};
  EXPECT_EQ(r.calls, expected);
  EXPECT_EQ(r.status, "2 Matching Lines in 1 Files");
  EXPECT_EQ(state.MatchingFiles, 1);
}

TEST_F(ScanTest, FileNamesOnlyListsThePathAloneButCountsEveryLine) {
  fs.AddFile(u"/Work/Notes.txt", NumberedFile(20, {3, 17}));
  options.FileNameOnly = true;
  Search(u"/Work", u"*.txt", u"Needle");
  EXPECT_EQ(sink.lines, (Lines{"/WORK/NOTES.TXT", "", "2 Matching Lines in 1 Files", ClosingRule}));
  EXPECT_EQ(state.MatchingLines, 2);
}

TEST_F(ScanTest, ReadsBytesAsSingleByteTextWithCrDroppedAndEndOfFileMark) {
  // In c.txt a CR is dropped even inside a word, so "nee\rdle" is found as needle, and the 0x1A
  // byte ends the file before its last needle. In d.txt the zero byte ends the first line's text,
  // which hides the needle behind it. The length 27 is passed because the literal would otherwise
  // stop at that zero. The files without a match get no heading.
  fs.AddFile(u"/W/a.txt", "")
      .AddFile(u"/W/b.txt", "no match\n")
      .AddFile(u"/W/c.txt", "one needle\r\nsplit nee\rdle\r\nafter\x1A needle hidden\n")
      .AddFile(u"/W/d.txt", std::string("zero\0 needle\nneedle caf\xE9 \xC9\n", 27));
  Search(u"/W", u"*.txt", u"needle");
  EXPECT_EQ(Listing(), (Lines{"/W/C.TXT:\n", "one needle", "split needle", "",
                              "/W/D.TXT:\n", "needle caf\u00e9 \u00c9", ""}));
}

TEST_F(ScanTest, IgnoreCaseFoldsOnlyAToZAndListsTheLineAsRead) {
  fs.AddFile(u"/W/a.txt", "NeEdLe one\nCAF\xC3\x89\ncaf\xC3\xA9\n");
  // Either string alone must be enough, since no line holds both. The line with the capital
  // accented letter is left out because folding does not reach beyond A to Z.
  options.IgnoreCase = options.ORedStrings = true;
  Search(u"/W", u"a.txt", u"needle caf\u00e9");
  EXPECT_EQ(Listing(), (Lines{"/W/A.TXT:\n", "NeEdLe one", "caf\u00e9", ""}));
}

TEST_F(ScanTest, Utf8TextIsFoundAsWrittenAndOtherBytesListAsLatin1) {
  fs.AddFile(u"/W/u.txt",
             "un caf\xC3\xA9 na\xC3\xAFve\n/home/\xD0\x94\xD0\xBE\xD0\xBA\xD1\x83\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x82\xD1\x8B\n"
             "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xF0\x9F\x98\x80\n")
      .AddFile(u"/W/v.txt", "latin caf\xE9 \xC3 \x80\xBF \xED\xA0\x80 \xF4\x90\x80\x80 \xC0\xAF\n");
  // Each line holds only some of the strings, so they are joined by OR; "latin" is there to bring
  // in the line of malformed bytes.
  options.ORedStrings = true;
  Search(u"/W", u"*.txt",
         u"caf\u00e9 na\u00efve \u0414\u043e\u043a\u0443\u043c\u0435\u043d\u0442\u044b \u65e5\u672c\u8a9e latin");
  EXPECT_EQ(Listing(),
            (Lines{"/W/U.TXT:\n", "un caf\u00e9 na\u00efve", "/home/\u0414\u043e\u043a\u0443\u043c\u0435\u043d\u0442\u044b",
                   "\u65e5\u672c\u8a9e \U0001F600", "",
                   // stray, truncated, surrogate, above U+10FFFF and overlong: each byte its Latin-1 character
                   "/W/V.TXT:\n", "latin caf\u00e9 \u00c3 \u0080\u00bf \u00ed\u00a0\u0080 \u00f4\u0090\u0080\u0080 \u00c0\u00af", ""}));
}

TEST_F(ScanTest, ControlCharactersInNamesShowAsQuestionMarksWhileTheFileIsReached) {
  // The names hold an LF, a 0x7F and a tab. Each is shown as one question mark, so a name cannot
  // break its heading into two lines.
  fs.AddFile(u"/W/two\nlines\x7f.txt", "hit\n").AddFile(u"/W/tab\there.txt", "hit\n");
  fs.AddFolder(u"/W/lf\nfolder").AddFile(u"/W/lf\nfolder/x.txt", "hit\n");
  options.SearchSubs = true;
  Search(u"/W", u"*.txt", u"hit");
  EXPECT_EQ(Listing(), (Lines{"/W/TWO?LINES?.TXT:\n", "hit", "", "/W/TAB?HERE.TXT:\n", "hit", "",
                              "/W/LF?FOLDER/X.TXT:\n", "hit", ""}));
  EXPECT_EQ(sink.Calls("status"), (Lines{"status /W/", "status /W/LF?FOLDER/"}));
  EXPECT_EQ(state.MatchingFiles, 3) << "every file reached by its true name";
}

TEST_F(ScanTest, LongLinesComeAsNumberedPieces) {
  // The 250000 characters are split at the 100000-character buffer into three pieces, and each
  // takes a line number: 2, 3 and 4. The real third line is therefore listed as 5, and the matches
  // are three pieces plus that line.
  fs.AddFile(u"/W/long.txt", "x\n" + std::string(250000, 'a') + "\nlast a\n");
  options.LineNumbers = true;
  const auto r = Search(u"/W", u"long.txt", u"a");
  const Lines listing = Listing();
  ASSERT_EQ(listing.size(), 6u);
  EXPECT_EQ(listing[1].substr(0, 9), "00002: aa");
  EXPECT_EQ(listing[1].size(), 308u);  // cut by the listing limit
  EXPECT_EQ(listing[2].substr(0, 7), "00003: ");
  EXPECT_EQ(listing[3].substr(0, 7), "00004: ");
  EXPECT_EQ(listing[4], "00005: last a");
  EXPECT_EQ(state.LongestLine, 100000);
  EXPECT_EQ(state.MatchingLines, 4);
}

TEST_F(ScanTest, MaskOrderRecycledAndDirectoriesInTheListing) {
  // H.TXT shows that hidden and system files are searched too. The sub folder fits *.* but is
  // neither listed nor reported as an error.
  fs.AddFile(u"/W/A.TXT", "hit\n")
      .AddFolder(u"/W/sub")
      .AddFile(u"/W/H.TXT", "hit\n", {.Hidden = true, .System = true})
      .AddFile(u"/W/RECYCLED", "hit\n")
      .AddFile(u"/W/Z.TXT", "hit\n");
  const auto r = Search(u"/W", u"*.*", u"hit");
  // "RECYCLED" is passed over, neither searched nor entered; the scan goes on.
  EXPECT_EQ(Listing(), (Lines{"/W/A.TXT:\n", "hit", "", "/W/H.TXT:\n", "hit", "",
                              "/W/Z.TXT:\n", "hit", ""}));
  EXPECT_EQ(r.calls.size(), sink.Calls("line").size() + 2u) << "no box, only pump and status";
}

TEST_F(ScanTest, RecycledMustBeExactlyUpperCase) {
  fs.AddFile(u"/W/Recycled", "hit\n").AddFile(u"/W/Z.TXT", "hit\n");
  Search(u"/W", u"*.*", u"hit");
  // Both files count, which also shows that *.* takes a name without a dot.
  EXPECT_EQ(state.MatchingFiles, 2);
}

TEST_F(ScanTest, IgnoreAtSkipsFoldersWhosePathHoldsAtButNotFilesNamedWithIt) {
  fs.AddFile(u"/lib@2/a.txt", "hit\n").AddFile(u"/lib/b@c.txt", "hit\n");
  options.IgnoreAt = true;
  Search(u"/lib@2", u"*.txt", u"hit");
  EXPECT_TRUE(fs.Opened().empty());
  Search(u"/lib", u"*.txt", u"hit");
  EXPECT_EQ(state.MatchingFiles, 1);
}

TEST_F(ScanTest, MaskThatMatchesNothingIsReportedAndCancelStops) {
  fs.AddFile(u"/Work/other.txt", "x\n");
  sink.answers = {DialogAnswer::Cancel};
  const auto r = Search(u"/Work", u"notes.txt", u"x");
  // The message joins the folder as typed with the mask in upper case. It is listed before the box
  // opens, and Cancel then adds the interrupted note to the summary.
  const Lines expected = {"pump",
                          "status /WORK/",
                          "line Cannot find file(s) named /Work/NOTES.TXT\n",
                          "ask CANNOT FIND FILE: Cannot find file(s) named /Work/NOTES.TXT\n -> Cancel",
                          "line 0 Matching Lines in 0 Files -- SEARCH INTERRUPTED",
                          "line " + ClosingRule};
  EXPECT_EQ(r.calls, expected);
  EXPECT_TRUE(state.StopRequested);
}


// One way for b.txt to fail, with the message and box caption it must give. progressNone tells
// whether the progress display is reset once, which happens for read and close errors but not for
// a failed open.
struct FailureCase {
  MemoryEntryFlags flags;
  std::string text;
  std::string caption;
  bool progressNone;
};

// OK goes on with the folder's next file; Cancel ends the search.
TEST_F(ScanTest, FileErrorsAreListedAskedAndOkGoesOnWithTheFolder) {
  const FailureCase cases[] = {
      {{.FailOpen = true}, "Cannot open file /W/b.txt\n", "CANNOT OPEN FILE", false},
      {{.FailRead = true}, "Error reading from file /W/b.txt\n", "ERROR", true},
      {{.FailClose = true}, "Unable to close file /W/b.txt\n", "ERROR", true},
  };
  for (const auto& c : cases) {
    for (DialogAnswer answer : {DialogAnswer::Ok, DialogAnswer::Cancel}) {
      for (unsigned threads : {1u, 4u}) {
        MemoryFileSystem files;
        files.AddFile(u"/W/a.txt", "hit a\n").AddFile(u"/W/b.txt", "hit b\n", c.flags)
            .AddFile(u"/W/c.txt", "hit c\n");
        SearchState s;
        RecordingSink rec(s);
        rec.answers = {answer};
        SearchRequest request{u"/W", u"*.txt", u"hit", options};
        request.Threads = threads;
        RunSearch(request, s, rec, files);
        // No reader may stay open, whichever step failed and whichever answer was given.
        EXPECT_EQ(files.OpenFiles(), 0);
        EXPECT_EQ(rec.Calls("ask"), (Lines{"ask " + c.caption + ": " + c.text +
                                            (answer == DialogAnswer::Ok ? " -> OK" : " -> Cancel")}));
        EXPECT_EQ(rec.Calls("progress").size(), c.progressNone ? 1u : 0u);
        EXPECT_EQ(s.StopRequested, answer == DialogAnswer::Cancel);
        // Checked with one thread only, as several threads may open c.txt before the answer to
        // b.txt is known.
        if (threads == 1 && answer == DialogAnswer::Cancel) {
          EXPECT_EQ(files.Opened().back(), u"/W/b.txt") << "c.txt is never opened";
        }
        // Lines read before a read or close error stay listed, without the empty line.
        Lines expected = c.flags.FailOpen
            ? Lines{"/W/A.TXT:\n", "hit a", "", c.text}
            : Lines{"/W/A.TXT:\n", "hit a", "", "/W/B.TXT:\n", "hit b", c.text};
        if (answer == DialogAnswer::Ok) {
          expected.insert(expected.end(), {"/W/C.TXT:\n", "hit c", ""});
          // A failed open leaves the hits of a.txt and c.txt, so 2. After a read or close error
          // the hit already read from b.txt counts as well, so 3. With Cancel c.txt drops out,
          // giving 1 and 2.
          expected.push_back(c.flags.FailOpen ? "2 Matching Lines in 2 Files" : "3 Matching Lines in 3 Files");
        } else {
          expected.push_back(c.flags.FailOpen ? "1 Matching Lines in 1 Files -- SEARCH INTERRUPTED"
                                              : "2 Matching Lines in 2 Files -- SEARCH INTERRUPTED");
        }
        expected.push_back(ClosingRule);
        EXPECT_EQ(rec.lines, expected) << c.caption << " threads " << threads;
      }
    }
  }
}

TEST_F(ScanTest, ErrorTextCutByTheListingLimitIsShownCut) {
  const Text longName = Text(400, u'n') + u".txt";
  fs.AddFile(u"/W/" + longName, "x\n", {.FailOpen = true});
  Search(u"/W", u"*.txt", u"x");
  const auto asks = sink.Calls("ask");
  ASSERT_EQ(asks.size(), 1u);
  // "Cannot open file /W/" has 20 characters and the name 404, so the text is cut to 308. The
  // closing LF is lost with the rest, which is why none stands before the answer here.
  EXPECT_EQ(asks[0], "ask CANNOT OPEN FILE: " + ToUtf8(Format(u"Cannot open file /W/%s", longName)).substr(0, 308) + " -> OK");
  EXPECT_TRUE(state.LineCut);
}

TEST_F(ScanTest, FailedHeadingAppendCountsTheFileAndListsNoLine) {
  fs.AddFile(u"/W/a.txt", "hit\nhit\n").AddFile(u"/W/b.txt", "hit\n");
  // Append 0 is the heading, so the very first append fails. The file is already counted by then,
  // but none of its lines are, b.txt is not reached, and the summary follows the heading directly
  // without an empty line.
  sink.failFrom = 0;
  Search(u"/W", u"*.txt", u"hit");
  EXPECT_EQ(state.MatchingFiles, 1);
  EXPECT_EQ(state.MatchingLines, 0);
  EXPECT_EQ(sink.lines.front(), "/W/A.TXT:\n");
  EXPECT_EQ(sink.lines[1], "0 Matching Lines in 1 Files");
}

}  // namespace
}  // namespace trovask::testing
