// The search's events as a printer sees them: what each file, folder and
// failure reports, in walk order, and how a sink's Stop ends the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EventRecorder.h"
#include "support/MemoryFileSystem.h"
#include "engine/run/SearchRun.h"

namespace trovask::testing {
namespace {

using Events = std::vector<std::string>;

void FillTree(MemoryFileSystem& fs) {
  fs.AddFile(u"/T/a.txt", "needle one\nnothing\nneedle two\n");
  fs.AddFile(u"/T/b.txt", "none here\n");
  fs.AddFile(u"/T/c.txt", "needle before\n", {.FailRead = true});
  fs.AddFile(u"/T/d.txt", "", {.FailOpen = true});
  fs.AddFile(u"/T/Sub/e.txt", "a needle\n");
}

SearchRequest Request(SearchOptions options = {}) { return {u"/T", u"*.txt", u"needle", options}; }

TEST(Events, EachFileBeginsAndEndsOrFailsWithWhatItMatched) {
  SearchOptions walk;
  walk.SearchSubs = true;
  walk.LineNumbers = true;
  MemoryFileSystem fs;
  FillTree(fs);
  EventRecorder events;
  const RunTotals totals = Search(Request(walk), events, fs);
  EXPECT_EQ(events.events, (Events{
                               "folder /T/ @3 upper",
                               "begin /T/a.txt @3 upper",
                               "match 1 [needle one] /T/a.txt",
                               "match 3 [needle two] /T/a.txt",
                               "end 2 /T/a.txt",
                               "begin /T/c.txt @3 upper",
                               "match 1 [needle before] /T/c.txt",
                               "failed 1 errno 5 after 1 /T/c.txt @3 upper",
                               "failed 0 errno 13 after 0 /T/d.txt @3 upper",
                               "folder /T/Sub/ @7 upper",
                               "begin /T/Sub/e.txt @7 upper",
                               "match 1 [a needle] /T/Sub/e.txt",
                               "end 1 /T/Sub/e.txt",
                               "run 4 lines 3 files longest 0",
                           }));
  EXPECT_EQ(totals.MatchingLines, 4);
  EXPECT_FALSE(totals.Interrupted);
  // Every file is counted once it is done, those without a match too, but
  // not the one that could not be opened.
  EXPECT_EQ(events.searched, (std::vector<std::int64_t>{1, 2, 3, 3, 4}));
  EXPECT_EQ(totals.FilesSearched, 4);
}

// Without the walk, folders are shown as given and a mask that matches
// nothing, or a folder that is not there, is an event of its own.
TEST(Events, AScanShowsItsFolderAsGivenAndReportsWhatItCannotFind) {
  MemoryFileSystem fs;
  FillTree(fs);
  EventRecorder events;
  SearchRequest request = Request();
  request.FileText = u"*.none";
  request.Roots = {{u"/T", RootKind::Folder}, {u"/Gone", RootKind::Folder}};
  Search(request, events, fs);
  EXPECT_EQ(events.events, (Events{"folder /T/ @3", "nofile /T/*.none @3", "nofolder errno 2 /Gone @5",
                                   "run 0 lines 0 files longest 0"}));
}

// A sink that answers Stop at one event ends the run there: nothing but the
// run's end follows, and the run is not counted as interrupted.
class StopAt : public EventRecorder {
 public:
  explicit StopAt(std::string prefix) : prefix_(std::move(prefix)) {}
  Verdict FileBegins(const EventPath& file) override { return Answer(EventRecorder::FileBegins(file)); }
  Verdict Piece(const EventPath& file, const LinePiece& piece) override {
    return Answer(EventRecorder::Piece(file, piece));
  }
  Verdict FileFailed(const EventPath& file, const FileError& error) override {
    return Answer(EventRecorder::FileFailed(file, error));
  }

 private:
  Verdict Answer(Verdict) const { return events.back().rfind(prefix_, 0) == 0 ? Verdict::Stop : Verdict::GoOn; }
  std::string prefix_;
};

TEST(Events, AStopAnswerEndsTheRunAtThatEvent) {
  const struct {
    const char* StopAt;
    Events Expected;
  } cases[] = {
      {"begin /T/a", {"begin /T/a.txt @3", "run 0 lines 1 files longest 0"}},
      {"match", {"begin /T/a.txt @3", "match 0 [needle one] /T/a.txt", "run 1 lines 1 files longest 0"}},
      {"failed 1", {"begin /T/a.txt @3", "match 0 [needle one] /T/a.txt", "match 0 [needle two] /T/a.txt",
                    "end 2 /T/a.txt", "begin /T/c.txt @3", "match 0 [needle before] /T/c.txt",
                    "failed 1 errno 5 after 1 /T/c.txt @3", "run 3 lines 2 files longest 0"}},
  };
  for (unsigned threads : {1u, 4u}) {
    for (const auto& c : cases) {
      MemoryFileSystem fs;
  FillTree(fs);
      StopAt sink(c.StopAt);
      SearchRequest request = Request();
      request.Threads = threads;
      const RunTotals totals = Search(request, sink, fs);
      Events seen;
      for (const std::string& e : sink.events)
        if (e.rfind("folder", 0) != 0) seen.push_back(e);
      EXPECT_EQ(seen, c.Expected) << c.StopAt << ", " << threads << " threads";
      EXPECT_FALSE(totals.Interrupted);
      EXPECT_EQ(fs.OpenFiles(), 0);
    }
  }
}

// A sink that prints only a file's first match (names alone) gets no more,
// and the search of a file ends there.
class FirstMatchOnly : public EventRecorder {
 public:
  std::int64_t MostMatchesPerFile() const override { return 1; }
};

TEST(Events, ASinkThatWantsOneMatchAFileGetsOne) {
  MemoryFileSystem fs;
  fs.AddFile(u"/T/a.txt", "needle one\nneedle two\nneedle three\n");
  fs.AddFile(u"/T/b.txt", "a needle\n");
  FirstMatchOnly events;
  const RunTotals totals = Search(Request(), events, fs);
  EXPECT_EQ(events.events, (Events{"folder /T/ @3", "begin /T/a.txt @3", "match 0 [needle one] /T/a.txt",
                                   "end 1 /T/a.txt", "begin /T/b.txt @3", "match 0 [a needle] /T/b.txt",
                                   "end 1 /T/b.txt", "run 2 lines 2 files longest 0"}));
  EXPECT_EQ(totals.MatchingLines, 2);
}

TEST(Events, TheUsersStopEndsTheRunAsInterrupted) {
  MemoryFileSystem fs;
  FillTree(fs);
  EventRecorder events;
  events.stopAsked = true;
  const RunTotals totals = Search(Request(), events, fs);
  EXPECT_EQ(events.events, (Events{"folder /T/ @3", "run 0 lines 0 files longest 0 interrupted"}));
  EXPECT_TRUE(totals.Interrupted);
}

}  // namespace
}  // namespace trovask::testing
