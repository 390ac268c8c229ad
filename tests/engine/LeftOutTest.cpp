// What a search's rules leave out is counted, the same at every thread count
// and however the reads are cut; with every byte as text, the hidden text is
// found and nothing is counted as cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EventRecorder.h"
#include "support/MemoryFileSystem.h"
#include "engine/run/SearchRun.h"

namespace trovask::testing {
namespace {

using namespace std::string_literals;

// Each file hides text in its own way; "needle" stands where the rules hide it too.
void FillTree(MemoryFileSystem& fs, MemoryEntryFlags reads) {
  fs.AddFile(u"/L/zero.txt", "ab\0 needle\nplain needle\n\0\nlast\0"s, reads)
      .AddFile(u"/L/eof.txt", "x\x1Ay needle\nneedle\n", reads)
      .AddFile(u"/L/eof-last.txt", "needle\n\x1A", reads)  // a 0x1A as the last byte hides nothing
      .AddFile(u"/L/wide.txt", "n\0e\0e\0d\0l\0e\0\n\0"s, reads)
      .AddFile(u"/L/.git/config", "needle\n")
      .AddFile(u"/L/build/out.txt", "needle\n")
      .AddFile(u"/L/sub/in.txt", "needle\n")
      .AddFolder(u"/L/sub/.cache")
      .AddFolder(u"/L/locked", {.Unlistable = true})
      .AddFolder(u"/L/linked", {.Link = true});
  fs.AddFile(u"/L/linked/behind.txt", "needle\n");
}

struct Searched {
  RunTotals Totals;
  std::vector<std::string> Events;
};

Searched SearchTree(MemoryFileSystem& fs, unsigned threads, bool everyByte) {
  SearchOptions options;
  options.SearchSubs = true;
  SearchRequest request{u"/L", u"*;!build/", u"needle", options};
  request.Threads = threads;
  request.EveryByteText = everyByte;
  EventRecorder recorder;
  Searched run;
  run.Totals = Search(request, recorder, fs);
  run.Events = recorder.events;
  return run;
}

TEST(LeftOut, EachRuleCountsWhatItPassedOver) {
  for (const bool shortReads : {false, true}) {
    MemoryFileSystem fs;
    FillTree(fs, {.ShortReads = shortReads});
    for (const unsigned threads : {1u, 4u}) {
      SCOPED_TRACE(std::to_string(threads) + " threads, short reads " + std::to_string(shortReads));
      const LeftOutCounts left = SearchTree(fs, threads, false).Totals.LeftOut;
      // zero.txt: its first, third and last lines; wide.txt: both of its lines.
      EXPECT_EQ(left.ZeroByteLines, 5);
      EXPECT_EQ(left.EndedAt1aFiles, 1) << "eof.txt only";
      EXPECT_EQ(left.DotFolders, 2) << ".git and sub/.cache";
      EXPECT_EQ(left.ExcludedFolders, 1) << "build";
      EXPECT_EQ(left.UnlistableFolders, 1) << "locked";
      EXPECT_EQ(left.LinksNotFollowed, 1) << "linked";
      EXPECT_EQ(left.Utf16Files, 1) << "wide.txt";
      EXPECT_EQ(left.CutUnsizedFiles, 0);
    }
  }
}

TEST(LeftOut, EveryByteAsTextFindsWhatTheRulesHide) {
  MemoryFileSystem fs;
  FillTree(fs, {});
  const Searched rules = SearchTree(fs, 1, false);
  const Searched text = SearchTree(fs, 1, true);
  EXPECT_EQ(rules.Totals.MatchingLines, 3) << "plain needle, eof-last.txt, sub/in.txt";
  // With every byte as text: the line after the zero byte, both lines of
  // eof.txt, and eof-last.txt's line (its 0x1A stands alone on a last line).
  EXPECT_EQ(text.Totals.MatchingLines, 6);
  EXPECT_NE(std::find(text.Events.begin(), text.Events.end(), "match 0 [ab\0 needle] /L/zero.txt"s), text.Events.end());
  EXPECT_NE(std::find(text.Events.begin(), text.Events.end(), "match 0 [x\x1Ay needle] /L/eof.txt"s), text.Events.end());
  EXPECT_EQ(text.Totals.LeftOut.ZeroByteLines, 0);
  EXPECT_EQ(text.Totals.LeftOut.EndedAt1aFiles, 0);
  EXPECT_EQ(text.Totals.LeftOut.DotFolders, 2) << "folders are left out as before";
}

TEST(LeftOut, AStopEndsTheCountingWhereTheListingEnds) {
  MemoryFileSystem fs;
  FillTree(fs, {});
  SearchOptions options;
  options.SearchSubs = true;
  SearchRequest request{u"/L", u"*", u"needle", options};
  request.Threads = 4;
  class StopAtFirstFile : public EventRecorder {
   public:
    Verdict FileBegins(const EventPath& file) override {
      EventRecorder::FileBegins(file);
      return Verdict::Stop;
    }
  } sink;
  const RunTotals totals = Search(request, sink, fs);
  // The top folder's own are counted as the walk enters it; the walk never
  // reached sub/.cache, nor the locked folder, though threads may list them ahead.
  EXPECT_EQ(totals.LeftOut.DotFolders, 1) << ".git";
  EXPECT_EQ(totals.LeftOut.UnlistableFolders, 0);
  EXPECT_EQ(totals.LeftOut.ZeroByteLines, 0) << "no file was read to its end before the stop";
}

}  // namespace
}  // namespace trovask::testing
