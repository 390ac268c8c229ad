// Where a search goes: a folder that cannot be searched, and the console's
// several places (folders, single files, standard input) with one summary.
#include <gtest/gtest.h>

#include <cerrno>

#include "RecordingSink.h"
#include "support/MemoryFileSystem.h"
#include "engine/run/SearchRun.h"

namespace trovask::testing {
namespace {

using Lines = std::vector<std::string>;
const std::string Row = "! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! !";

class RootsTest : public ::testing::Test {
 protected:
  // The four entries tell the cases apart: file.log holds a match but misses the "*.txt" mask that
  // Run uses, so it appears only when named as a place of its own, and locked exists but refuses
  // to be listed.
  RootsTest() {
    fs.AddFile(u"/t/a.txt", "needle a\n")
        .AddFile(u"/t/sub/b.txt", "needle b\n")
        .AddFile(u"/t/file.log", "needle log\nhay\n")
        .AddFolder(u"/t/locked", MemoryEntryFlags{.Unlistable = true});
  }
  // Empties the recorded calls and lines so that expectations index from 0, but leaves
  // sink.answers and the flags in state as the previous run left them. Set options before calling,
  // since the request is built from them here. With no roots, path is the place searched.
  Text Run(std::vector<SearchRoot> roots, const char16_t* path = u"") {
    sink.calls.clear();
    sink.lines.clear();
    SearchRequest request{path, u"*.txt", u"needle", options};
    request.Roots = std::move(roots);
    // One thread, so these tests don't depend on reading ahead.
    request.Threads = 1;
    return RunSearch(request, state, sink, fs);
  }

  MemoryFileSystem fs;
  SearchState state;
  // Keeps a reference to state, so state has to stay declared above it.
  RecordingSink sink{state};
  SearchOptions options;
};

struct MissingCase {
  const char* what;
  const char16_t* path;
  bool subfolders;
  // Expected both as the listed line and as the text of the box, so its line end also comes before
  // " -> OK" in the transcript.
  const char* listed;
};

TEST_F(RootsTest, AFolderThatCannotBeSearchedIsAnErrorNotAnEmptyResult) {
  // A plain search names the folder as typed. A walk upper-cases it and drops the closing slash,
  // so /t/Nowhere/ is listed as /T/NOWHERE.
  const MissingCase cases[] = {
      {"missing", u"/t/nowhere", false, "Cannot find folder /t/nowhere\n"},
      {"missing, walked", u"/t/Nowhere/", true, "Cannot find folder /T/NOWHERE\n"},
      {"a file", u"/t/a.txt", false, "Cannot find folder /t/a.txt\n"},
      {"unlistable", u"/t/locked", true, "Cannot find folder /T/LOCKED\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    options.SearchSubs = c.subfolders;
    // Each box takes one answer off the queue, so it is filled again for each case.
    sink.answers = {DialogAnswer::Ok};
    const Text status = Run({}, c.path);
    EXPECT_EQ(sink.calls.at(0), std::string("line ") + c.listed);
    EXPECT_EQ(sink.calls.at(1), std::string("ask CANNOT FIND FOLDER: ") + c.listed + " -> OK");
    EXPECT_EQ(ToUtf8(status), "0 Matching Lines in 0 Files");
    // Holds even for /t/a.txt, which exists: naming a file as a folder doesn't get it read.
    EXPECT_TRUE(fs.Opened().empty());
  }
}

TEST_F(RootsTest, TheFolderErrorFactCarriesTheFolderAsNamedAndTheReason) {
  struct Facts : RecordingSink {
    using RecordingSink::RecordingSink;
    // Notes the fact, then hands it on to the base class so that the line is still recorded as
    // usual.
    void AddListed(const Fact& fact, Text& text) override {
      if (fact.Kind == FactKind::FolderError) seen.push_back(std::string(fact.Path) + " " + std::to_string(fact.Error));
      RecordingSink::AddListed(fact, text);
    }
    Lines seen;
  } facts{state};
  SearchRequest request{u"/t/a.txt/", u"*", u"needle", options};
  RunSearch(request, state, facts, fs);
  // The closing slash is gone but the letter case is kept, unlike in the listed text of a walk.
  EXPECT_EQ(facts.seen, (Lines{"/t/a.txt " + std::to_string(ENOTDIR)}));
  facts.answers = {DialogAnswer::Cancel};
  // /t holds files with "needle", so a count of 0 matching files shows that the second place was
  // not searched after Cancel on the first.
  request.Roots = {{u"/t/gone", RootKind::Folder}, {u"/t", RootKind::Folder}};
  RunSearch(request, state, facts, fs);
  EXPECT_TRUE(state.StopRequested) << "Cancel ends the whole search";
  EXPECT_EQ(state.MatchingFiles, 0);
}

TEST_F(RootsTest, SeveralPlacesAreSearchedInOrderWithOneSummary) {
  options.SearchSubs = true;
  fs.SetStandardInput("hay\nneedle in\n");
  Run({{u"/t/file.log", RootKind::File},
       {u"/t/sub", RootKind::Folder},
       {Text(), RootKind::StandardInput},
       {u"/t/nowhere", RootKind::Folder},
       {u"/t", RootKind::Folder}});
  // The places /t/sub and /t overlap, and b.txt is listed and counted under both, which makes the
  // total 5. The missing folder is answered OK by default and the search goes on; it isn't part of
  // the "1 FOLDER" count, which is /t/locked.
  const Lines expected = {"/T/FILE.LOG:\n", "needle log", "",
                          "/T/SUB/B.TXT:\n", "needle b", "",
                          "(STANDARD INPUT):\n", "needle in", "",
                          "Cannot find folder /T/NOWHERE\n",
                          "/T/A.TXT:\n", "needle a", "",
                          "/T/SUB/B.TXT:\n", "needle b", "",
                          "5 Matching Lines in 5 Files", "", Row,
                          "LEFT OUT BY THE SEARCH'S RULES", "1 FOLDER THAT COULD NOT BE LISTED", Row,
                          "____________________________________________________\n"};
  EXPECT_EQ(sink.lines, expected) << "/t/locked cannot be listed";
  EXPECT_EQ(fs.OpenFiles(), 0);
}

TEST_F(RootsTest, AFileIsSearchedAloneWhateverTheMask) {
  Run({{u"/t/file.log", RootKind::File}});
  // Compares the whole list of opened files, so it must come before the second Run.
  EXPECT_EQ(fs.Opened(), (std::vector<Text>{u"/t/file.log"}));
  EXPECT_EQ(state.MatchingLines, 1);
  Run({{u"/t/none.txt", RootKind::File}});
  EXPECT_EQ(sink.Calls("ask"), (Lines{"ask CANNOT OPEN FILE: Cannot open file /t/none.txt\n -> OK"}));
}

}  // namespace
}  // namespace trovask::testing
