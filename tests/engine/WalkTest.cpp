/*
 * Runs recursive searches over file trees held in memory and compares the traces they leave. A
 * test typically adds files and folders, starts a search, then reads two records: what the sink
 * was told (status, pump and ask calls, result lines) and which paths the file system was asked to
 * open or list. The fixture turns subfolders on and asks for one thread, so those records can be
 * compared in exact order. Where a test needs another file system or sink, it builds the request
 * and calls RunSearch itself.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "EngineFixture.h"

namespace trovask::testing {
namespace {

using Lines = std::vector<std::string>;

class WalkTest : public EngineTest {
 protected:
  void SetUp() override {
    options.SearchSubs = true;
    threads = 1;  // these tests look at what the walk opens and lists
  }
};

// By name alone the folder A would come before a.txt, in plain or case-folded order, so a walk
// that took entries as they sort would fail here. Deep comes before B because a folder's whole
// subtree is finished before its next sibling.
TEST_F(WalkTest, ScansAFoldersFilesBeforeItsSubfoldersDepthFirst) {
  fs.AddFile(u"/Src/a.txt", "hit\n")
      .AddFile(u"/Src/A/b.txt", "hit\n")
      .AddFile(u"/Src/A/Deep/d.txt", "hit\n")
      .AddFile(u"/Src/B/c.txt", "hit\n");
  Search(u"/Src", u"*.txt", u"hit");
  EXPECT_EQ(sink.Calls("status"), (Lines{"status /SRC/", "status /SRC/A/",
                                         "status /SRC/A/DEEP/", "status /SRC/B/"}));
  EXPECT_EQ(Listing(), (Lines{"/SRC/A.TXT:\n", "hit", "", "/SRC/A/B.TXT:\n", "hit", "",
                              "/SRC/A/DEEP/D.TXT:\n", "hit", "", "/SRC/B/C.TXT:\n", "hit", ""}));
  // Files are reached by their names as spelled, not by the upper-cased path shown.
  EXPECT_EQ(fs.Opened(), (std::vector<Text>{u"/Src/a.txt", u"/Src/A/b.txt",
                                            u"/Src/A/Deep/d.txt", u"/Src/B/c.txt"}));
}

// The status /S/RECYCLED/ belongs to the folder Recycled: only the all-capitals name is passed
// over, as the opened k.txt and the absent r.txt show. Locked is announced although it cannot be
// listed, so it has a status but no opened file.
TEST_F(WalkTest, EntersEveryFolderButDotFoldersAndRecycled) {
  fs.AddFolder(u"/S/Empty")
      .AddFile(u"/S/Empty/Inner/i.txt", "hit\n")
      .AddFile(u"/S/.git/g.txt", "hit\n")
      .AddFile(u"/S/RECYCLED/r.txt", "hit\n")
      .AddFile(u"/S/Recycled/k.txt", "hit\n")
      .AddFolder(u"/S/Hidden", {.Hidden = true, .System = true})
      .AddFile(u"/S/Hidden/h.txt", "hit\n")
      .AddFolder(u"/S/Locked", {.Unlistable = true})
      .AddFile(u"/S/Locked/l.txt", "hit\n");
  Search(u"/S", u"*.txt", u"hit");
  EXPECT_EQ(sink.Calls("status"),
            (Lines{"status /S/", "status /S/EMPTY/", "status /S/EMPTY/INNER/",
                   "status /S/RECYCLED/", "status /S/HIDDEN/", "status /S/LOCKED/"}));
  EXPECT_EQ(fs.Opened(), (std::vector<Text>{u"/S/Empty/Inner/i.txt", u"/S/Recycled/k.txt",
                                            u"/S/Hidden/h.txt"}));
  EXPECT_TRUE(sink.Calls("ask").empty()) << "folders without files and unlistable ones are silent";
}

TEST_F(WalkTest, StopEndsTheWalkBeforeTheNextFile) {
  fs.AddFile(u"/S/a.txt", "hit\n").AddFile(u"/S/b.txt", "hit\n")
      .AddFile(u"/S/Sub/c.txt", "hit\n").AddFile(u"/T/x.txt", "hit\n");
  // The stop reaches the engine in the pump at the start of the first scan.
  sink.onPump = [this] { state.StopRequested = true; };
  auto r = Search(u"/S", u"*.txt", u"hit");
  EXPECT_TRUE(fs.Opened().empty()) << "no file is opened after a Stop";
  EXPECT_EQ(r.status, "0 Matching Lines in 0 Files -- SEARCH INTERRUPTED");

  // The user's Stop while a.txt is listed: b.txt is never opened.
  sink.onPump = nullptr;
  // Both halves use the same state, so the flag set by the first is cleared before the second
  // search starts.
  state.StopRequested = false;
  MemoryFileSystem files;
  files.AddFile(u"/S/a.txt", "hit\nhit\n").AddFile(u"/S/b.txt", "hit\n");
  struct StopAtFirstLine : RecordingSink {
    using RecordingSink::RecordingSink;
    // The base records the line first, so the hit that triggers the stop still appears in the
    // lines checked below; the heading does not equal "hit" and triggers nothing.
    void AddResultLine(Text& text) override {
      RecordingSink::AddResultLine(text);
      if (text == u"hit") stopAsked = true;
    }
  } stopping(state);
  SearchRequest request{u"/S", u"*.txt", u"hit", options};
  // This request does not go through the fixture's Search, so the thread count is set here again.
  request.Threads = 1;
  RunSearch(request, state, stopping, files);
  EXPECT_EQ(files.Opened(), (std::vector<Text>{u"/S/a.txt"}));
  EXPECT_EQ(stopping.lines, (Lines{"/S/A.TXT:\n", "hit", "1 Matching Lines in 1 Files -- SEARCH INTERRUPTED",
                                   ClosingRule}))
      << "the file's second line, read before the Stop, is not listed";
}

TEST_F(WalkTest, CancelInAnErrorBoxEndsTheWalkAndOkGoesOn) {
  for (DialogAnswer answer : {DialogAnswer::Ok, DialogAnswer::Cancel}) {
    MemoryFileSystem files;
    files.AddFile(u"/S/bad.txt", "", {.FailOpen = true}).AddFile(u"/S/Sub/c.txt", "hit\n");
    SearchState s;
    RecordingSink rec(s);
    rec.answers = {answer};
    RunSearch({u"/S", u"*.txt", u"hit", options}, s, rec, files);
    // The only hit lies in Sub, past the failing file, so the count is 1 only if the walk went on
    // after the box.
    EXPECT_EQ(s.MatchingFiles, answer == DialogAnswer::Ok ? 1 : 0);
  }
}

TEST_F(WalkTest, OutputFailureEndsTheWalkRightAfterThatScan) {
  fs.AddFile(u"/S/a.txt", "hit\n").AddFile(u"/S/Sub/c.txt", "hit\n");
  sink.failFrom = 1;
  Search(u"/S", u"*.txt", u"hit");
  EXPECT_EQ(fs.Opened(), (std::vector<Text>{u"/S/a.txt"}));
  EXPECT_EQ(sink.Calls("status"), (Lines{"status /S/"}));
  EXPECT_EQ(fs.Listed(), (std::vector<Text>{u"/S/"})) << "the subfolders are never entered";
}

TEST_F(WalkTest, IgnoreAtShowsAtFoldersButOpensNothingBelowThem) {
  fs.AddFile(u"/Src/lib@2/a.txt", "hit\n").AddFile(u"/Src/lib@2/deep/b.txt", "hit\n")
      .AddFile(u"/Src/ok/c@d.txt", "hit\n");
  options.IgnoreAt = true;
  Search(u"/Src", u"*.txt", u"hit");
  EXPECT_EQ(sink.Calls("status"), (Lines{"status /SRC/", "status /SRC/LIB@2/",
                                         "status /SRC/LIB@2/DEEP/", "status /SRC/OK/"}));
  EXPECT_EQ(fs.Opened(), (std::vector<Text>{u"/Src/ok/c@d.txt"}));
}

TEST_F(WalkTest, PumpsOncePerListedEntryAndOncePerScan) {
  fs.AddFile(u"/S/a.txt", "x\n").AddFile(u"/S/b.dat", "x\n").AddFolder(u"/S/Sub");
  // b.dat fails the mask, so it adds an entry's pump but no scan's, and the empty Sub adds just
  // its two dot entries: 8 in all.
  Search(u"/S", u"*.txt", u"hit");
  // S: one scan, then ".", "..", a.txt, b.dat, Sub; Sub: ".", "..".
  EXPECT_EQ(sink.Calls("pump").size(), 1u + 5u + 2u);
}

// Where names keep their case, every shown path is one that exists; where
// they ignore it, the walk shows the folder part upper-cased.
TEST(WalkPosix, ErrorTextsKeepCaseUnlessNamesIgnoreIt) {
  struct Case {
    PathStyle Style;
    const char* Status;
    const char* Heading;
    const char* Asked;
  };
  // In the case-ignoring style the error box upper-cases just the folder part and keeps Bad.cpp as
  // spelled, while the heading upper-cases the file's name too.
  for (const Case& c : {Case{PosixPathStyle, "status /home/guest/src/", "/home/guest/src/Trovask1.cpp:\n",
                             "ask CANNOT OPEN FILE: Cannot open file /home/guest/src/Bad.cpp\n -> OK"},
                        Case{CaseIgnoringPosixStyle, "status /HOME/GUEST/SRC/", "/HOME/GUEST/SRC/TROVASK1.CPP:\n",
                             "ask CANNOT OPEN FILE: Cannot open file /HOME/GUEST/SRC/Bad.cpp\n -> OK"}}) {
    MemoryFileSystem fs(c.Style);
    fs.AddFile(u"/home/guest/src/Bad.cpp", "", {.FailOpen = true}).AddFile(u"/home/guest/src/Trovask1.cpp", "x\n");
    SearchState state;
    RecordingSink sink(state);
    SearchOptions options;
    options.SearchSubs = true;
    RunSearch({u"/home/guest", u"*.cpp", u"x", options}, state, sink, fs);
    EXPECT_EQ(sink.Calls("ask"), (Lines{c.Asked}));
    EXPECT_EQ(std::count(sink.lines.begin(), sink.lines.end(), c.Heading), 1);
    EXPECT_EQ(sink.Calls("status").back(), c.Status);
  }
}

}  // namespace
}  // namespace trovask::testing
