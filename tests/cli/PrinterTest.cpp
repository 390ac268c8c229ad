// The grep and JSON printers fed with hand-made events, as the engine
// reports them for one search.
#include <fcntl.h>
#include <gtest/gtest.h>
#if defined(_WIN32)
#include <io.h>

#include <filesystem>
#include <fstream>
#include <random>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/GrepPrinter.h"
#include "cli/JsonPrinter.h"
#include "tests/HighlightCases.h"

namespace trovask {
namespace {

using Json = nlohmann::json;

// A file in memory that a printer writes to, read back whole.
#if defined(_WIN32)
// Windows has no memory file: a temporary one, opened for bytes as they are.
class MemoryFile {
 public:
  // The random number keeps test runs side by side from sharing a file. path_ must stay declared
  // before fd_, as members are initialised in that order and the open needs the path.
  MemoryFile()
      : path_(std::filesystem::temp_directory_path() / ("trovask-printed-" + std::to_string(std::random_device()()))),
        fd_(::_wopen(path_.c_str(), _O_RDWR | _O_BINARY | _O_CREAT | _O_TRUNC, _S_IREAD | _S_IWRITE)) {}
  // Closing comes first, since Windows does not delete a file that is still open this way. The
  // error code keeps remove from throwing out of a destructor.
  ~MemoryFile() {
    ::_close(fd_);
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  int Fd() const { return fd_; }
  std::string Contents() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

 private:
  std::filesystem::path path_;
  int fd_;
};
#else
// Lives in memory alone and vanishes when its descriptor is closed, so nothing is left to remove.
class MemoryFile {
 public:
  MemoryFile() : fd_(::memfd_create("printed", 0)) {}
  ~MemoryFile() { ::close(fd_); }
  int Fd() const { return fd_; }
  std::string Contents() const {
    std::string all;
    char buffer[4096];
    ssize_t got;
    // pread takes its own offset and leaves the descriptor's position alone, so reading does not
    // move the place where a printer writes. The loop ends at 0, the end of the file, or at -1, an
    // error.
    for (off_t at = 0; (got = ::pread(fd_, buffer, sizeof buffer, at)) > 0; at += got) all.append(buffer, got);
    return all;
  }

 private:
  int fd_;
};
#endif

// One event of a search, as the engine reports it.
struct Event {
  // The helpers below fill an Event by position, so the order of its fields must not change
  // without them.
  enum Kind { Begin, Piece, End, Failed, Cut, Ends } What;
  std::string Path;
  std::string Bytes;
  std::int64_t Number = 0;  // a piece's line number, or a file's matches
  // An errno value; 0 stands for a failure without a known reason, which the printers then word by
  // its kind.
  int Error = 0;
  FileFailure Failure = FileFailure::Open;
};

// The helpers copy their text into the event, so a list of events does not depend on the strings
// it was made from.
Event Begin(std::string_view path) { return {Event::Begin, std::string(path), {}}; }
Event Match(std::string_view path, std::string_view bytes, std::int64_t line) {
  return {Event::Piece, std::string(path), std::string(bytes), line};
}
Event End(std::string_view path, std::int64_t matches) { return {Event::End, std::string(path), {}, matches}; }
// The matches go into Number: a file can fail after some of its lines were already reported.
Event Failed(std::string_view path, int error, FileFailure failure = FileFailure::Open, std::int64_t matches = 0) {
  return {Event::Failed, std::string(path), {}, matches, error, failure};
}
Event Cut(std::string_view path) { return {Event::Cut, std::string(path), {}}; }
// The run's end: 2 matching lines in 1 file, the longest line over the buffer.
Event RunEnd() { return {Event::Ends, {}, {}}; }

// One search's events: a file with two matches (a name that is not UTF-8),
// a file that cannot be opened, the run's end with the buffer warning.
std::vector<Event> OneSearch() {
  return {
      Begin("dir/caf\xE9.txt"),
      Match("dir/caf\xE9.txt", "one Needle needle", 1),
      Match("dir/caf\xE9.txt", "needleneedle", 17),
      End("dir/caf\xE9.txt", 2),
      Failed("dir/sub/locked.txt", EACCES),
      RunEnd(),
  };
}

// The same search with File Names Only: no piece is reported.
std::vector<Event> NamesOnlySearch() {
  std::vector<Event> events = OneSearch();
  // The end event keeps its count of 2, so the file still counts as matching although no piece is
  // left.
  std::erase_if(events, [](const Event& e) { return e.What == Event::Piece; });
  return events;
}

// What a printer left on standard output and standard error, each as whole bytes.
struct Printed {
  std::string Out, Err;
};

// Plays the engine's part by turning each event into the matching call on the printer. The
// verdicts that come back are ignored, so the printer gets the whole list even if it asks to stop.
void Feed(const std::vector<Event>& events, SearchSink& printer, bool stopped) {
  for (const Event& e : events) {
    // The second value is where the file's name starts: 8 for "dir/sub/locked.txt". Without a
    // slash rfind gives npos, and adding 1 wraps it to 0, as "a.txt" needs.
    const EventPath path{e.Path, e.Path.rfind('/') + 1, false};
    switch (e.What) {
      case Event::Begin: printer.FileBegins(path); break;
      case Event::Piece: printer.Piece(path, LinePiece{PieceKind::Match, e.Bytes, e.Number}); break;
      case Event::End: printer.FileEnds(path, e.Number); break;
      case Event::Failed: printer.FileFailed(path, FileError{e.Failure, e.Error, e.Number}); break;
      case Event::Cut: printer.FileCut(path); break;
      // The totals are fixed and not counted from the events: 2 lines, 1 file, and a longest line
      // of 100000, which brings up the buffer warning.
      case Event::Ends: printer.RunEnds(RunTotals{2, 1, 100000, stopped}); break;
    }
  }
}

// Runs the events through the printer that make() builds on the two outputs.
template <class MakePrinter>
Printed Print(const std::vector<Event>& events, MakePrinter make, bool stopped = false) {
  MemoryFile outFile, errFile;
  {
    // The inner block ends before the files are read. Its objects go in reverse order, the printer
    // first and the outputs last, so none outlives what it was built on.
    Output out(outFile.Fd(), 64), err(errFile.Fd(), 0);  // a small buffer: many flushes
    ConsoleStreams streams(out, err);
    auto printer = make(streams);
    Feed(events, printer, stopped);
    // Finish must come after the last event and before the files are read; true means that no
    // write failed.
    EXPECT_TRUE(streams.Finish());
  }
  return {outFile.Contents(), errFile.Contents()};
}

// Fills in just the strings and the options, which is all that these tests vary.
SearchRequest Request(std::u16string_view strings, SearchOptions options = {}) {
  SearchRequest r;
  r.SearchText = strings;
  r.Options = options;
  return r;
}

// Runs the grep printer for the one string "needle"; the first two values of GrepChoices are the
// zero byte after names and the colours.
Printed PrintGrep(const std::vector<Event>& events, SearchOptions options, GrepChoices grep) {
  return Print(events, [&](ConsoleStreams& streams) {
    return GrepPrinter(streams, {}, Request(u"needle", options), grep);
  });
}

// With Null a zero byte takes the place of the colon after the path, while the colon after a line
// number stays: path, zero byte, "1:one Needle needle". The buffer warning of the run's end must
// not show up either.
TEST(GrepPrinter, OneLinePerMatchWithTheTruePathAndNothingOfTheListing) {
  SearchOptions numbered;
  numbered.LineNumbers = true;
  const std::string path = "dir/caf\xE9.txt";
  const struct {
    SearchOptions Options;
    bool Null;
    std::string Expected;
  } cases[] = {
      {{}, false, path + ":one Needle needle\n" + path + ":needleneedle\n"},
      {numbered, false, path + ":1:one Needle needle\n" + path + ":17:needleneedle\n"},
      {{}, true, path + '\0' + "one Needle needle\n" + path + '\0' + "needleneedle\n"},
      {numbered, true, path + '\0' + "1:one Needle needle\n" + path + '\0' + "17:needleneedle\n"},
  };
  for (const auto& c : cases) {
    const Printed p = PrintGrep(OneSearch(), c.Options, {c.Null, false});
    EXPECT_EQ(p.Out, c.Expected);
    EXPECT_EQ(p.Err, "trovask-cli: dir/sub/locked.txt: Permission denied\n") << "no box text, no status";
  }
}

// The zero byte replaces the line feed and does not come on top of it. The failed file is not in
// the output.
TEST(GrepPrinter, NamesOnlyPrintsEachMatchingFileOnceEndedByLineFeedOrNul) {
  SearchOptions namesOnly;
  namesOnly.FileNameOnly = true;
  EXPECT_EQ(PrintGrep(NamesOnlySearch(), namesOnly, {false, false}).Out, "dir/caf\xE9.txt\n");
  EXPECT_EQ(PrintGrep(NamesOnlySearch(), namesOnly, {true, false}).Out, std::string("dir/caf\xE9.txt") + '\0');
}

// The two hits in "x NEEDLEneedle y", at 2 to 8 and 8 to 14, touch and so share one pair of colour
// codes.
TEST(GrepPrinter, ColoursPathsNumbersSeparatorsAndEachRunOfHitsAsGrepDoes) {
  SearchOptions options;
  options.LineNumbers = true;
  options.IgnoreCase = true;
  const Printed p = PrintGrep({Match("a.txt", "x NEEDLEneedle y", 3)}, options, {false, true});
  // Each coloured part is opened by its own code and closed by a reset: 35 for the path, 36 for
  // separators, 32 for the line number and bold 31 for the hits.
  EXPECT_EQ(p.Out,
            "\33[35m\33[Ka.txt\33[m\33[K\33[36m\33[K:\33[m\33[K\33[32m\33[K3\33[m\33[K\33[36m\33[K:\33[m\33[K"
            "x \33[01;31m\33[KNEEDLEneedle\33[m\33[K y\n");
}

// Carries over the two settings of a case that change what counts as a hit.
SearchOptions HighlightOptions(const trovask_tests::HighlightCase& c) {
  SearchOptions options;
  options.IgnoreCase = c.IgnoreCase;
  options.WholeWord = c.WholeWords;
  return options;
}

// The table that the window's pane is tested with too.
TEST(GrepPrinter, ColoursTheHitsAsEveryPrinterHighlightsThem) {
  for (const trovask_tests::HighlightCase& c : trovask_tests::HighlightCases()) {
    const Printed p = Print({Match("a.txt", c.Line, 1)}, [&](ConsoleStreams& streams) {
      return GrepPrinter(streams, {}, Request(c.Strings, HighlightOptions(c)), {false, true});
    });
    const std::string prefix = "\33[35m\33[Ka.txt\33[m\33[K\33[36m\33[K:\33[m\33[K";
    // Must be an ASSERT: with an output shorter than the prefix, the substr after it would throw.
    ASSERT_EQ(p.Out.substr(0, prefix.size()), prefix) << c.Name;
    std::string text = p.Out.substr(prefix.size());
    // Turns the codes around a hit into brackets, the notation of the table: a coloured
    // NEEDLEneedle becomes [NEEDLEneedle]. The marks hold no code themselves, so each inner loop
    // comes to an end.
    for (const auto& [code, mark] : {std::pair<std::string, std::string>{"\33[01;31m\33[K", "["}, {"\33[m\33[K", "]"}})
      for (std::size_t at; (at = text.find(code)) != std::string::npos;) text.replace(at, code.size(), mark);
    EXPECT_EQ(text, std::string(c.Marked) + "\n") << c.Name;
  }
}

// Parses line by line, so an object spread over two lines, or two on one line, throws and fails
// the test.
std::vector<Json> JsonLines(const std::string& text) {
  std::vector<Json> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
  return lines;
}

// Searches for two strings, needle and LE. When case is ignored, LE is also found inside needle,
// which gives the overlapping hits that the submatches are checked for.
Printed PrintJson(const std::vector<Event>& events, SearchOptions options, bool stopped = false) {
  return Print(
      events, [&](ConsoleStreams& streams) { return JsonPrinter(streams, {}, Request(u"needle LE", options)); },
      stopped);
}

// The six events give six lines. One stray byte in a name turns the whole path into Base64 under
// "bytes", while the locked file's path stays readable under "text".
TEST(JsonPrinter, OneObjectPerFactWithPathsAsTextOrBase64AndTheSummaryLast) {
  SearchOptions options;
  options.IgnoreCase = true;
  const Printed p = PrintJson(OneSearch(), options);
  const auto lines = JsonLines(p.Out);
  ASSERT_EQ(lines.size(), 6u) << p.Out;
  const Json path = {{"bytes", "ZGlyL2NhZukudHh0"}};  // "dir/caf\xE9.txt"
  EXPECT_EQ(lines[0], Json({{"type", "begin"}, {"path", path}}));
  // In "one Needle needle" the word hits are 4 to 10 and 11 to 17, and LE adds 8 to 10 and 15 to
  // 17. End is the offset just past the hit.
  EXPECT_EQ(lines[1], Json({{"type", "match"},
                            {"path", path},
                            {"line_number", 1},
                            {"text", {{"text", "one Needle needle"}}},
                            {"submatches", {{{"start", 4}, {"end", 10}}, {{"start", 8}, {"end", 10}},
                                            {{"start", 11}, {"end", 17}}, {{"start", 15}, {"end", 17}}}}}));
  EXPECT_EQ(lines[2]["line_number"], 17);
  EXPECT_EQ(lines[2]["submatches"],
            Json::parse(R"([{"start":0,"end":6},{"start":4,"end":6},{"start":6,"end":12},{"start":10,"end":12}])"))
      << "overlapping occurrences of any string, sorted by start then end";
  EXPECT_EQ(lines[3], Json({{"type", "end"}, {"path", path}, {"matched_lines", 2}}));
  EXPECT_EQ(lines[4], Json({{"type", "error"},
                            {"path", {{"text", "dir/sub/locked.txt"}}},
                            {"message", "Permission denied"}}));
  EXPECT_EQ(lines[5], Json({{"type", "summary"},
                            {"matched_lines", 2},
                            {"matched_files", 1},
                            {"interrupted", false},
                            {"longest_line", 100000},
                            {"warnings", {"LONGEST INPUT LINE EXCEEDED BUFFER SIZE (100000 CHARACTERS) - "
                                          "LISTED RESULTS MAY BE INCOMPLETE"}},
                            {"left_out", {{"zero_byte_lines", 0}, {"ended_at_1a_files", 0},
                                          {"cut_unsized_files", 0}, {"dot_folders", 0},
                                          {"excluded_folders", 0}, {"unlistable_folders", 0},
                                          {"links_not_followed", 0}, {"utf16_files", 0}, {"git_ignored", 0}}}}));
  // Json keeps its keys sorted, so the comparisons above cannot see the order in which they were
  // written; the raw text can.
  EXPECT_EQ(p.Out.substr(0, 16), R"({"type":"begin",)") << "type comes first";
  EXPECT_EQ(p.Err, "trovask-cli: dir/sub/locked.txt: Permission denied\n");
}

// Takes the table that the grep colours are tested with, so both printers must agree on what a hit
// is. MarkRuns puts the brackets around the submatches, which may overlap.
TEST(JsonPrinter, GivesTheSubmatchesThatEveryPrinterHighlights) {
  for (const trovask_tests::HighlightCase& c : trovask_tests::HighlightCases()) {
    const Printed p = Print({Match("a.txt", c.Line, 1)}, [&](ConsoleStreams& streams) {
      return JsonPrinter(streams, {}, Request(c.Strings, HighlightOptions(c)));
    });
    const auto lines = JsonLines(p.Out);
    // One line, as a lone match is fed without a begin, an end or a summary.
    ASSERT_EQ(lines.size(), 1u) << c.Name << p.Out;
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    for (const Json& s : lines[0]["submatches"]) ranges.emplace_back(s["start"], s["end"]);
    EXPECT_EQ(trovask_tests::MarkRuns(c.Line, ranges), c.Marked) << c.Name;
  }
}

// Leaving out the matches does not leave out errors: the locked file still has its line.
TEST(JsonPrinter, NamesOnlyGivesBeginAndEndOnlyAndAStopShowsInTheSummary) {
  SearchOptions namesOnly;
  namesOnly.FileNameOnly = true;
  const auto lines = JsonLines(PrintJson(NamesOnlySearch(), namesOnly, true).Out);
  std::vector<std::string> types;
  for (const auto& line : lines) types.push_back(line["type"]);
  EXPECT_EQ(types, (std::vector<std::string>{"begin", "end", "error", "summary"}));
  EXPECT_EQ(lines.back()["interrupted"], true);
}

// Without a reason, an error is reported by its message, whole, as the
// listing words it; a file cut short shows among the summary's warnings;
// a file whose read failed after matches ends with what it matched.
TEST(ConsolePrinters, ReportErrorsByTheirMessagesAndFilesCutAsWarnings) {
  const std::vector<Event> events = {Begin("w/\xFFx.txt"), Match("w/\xFFx.txt", "needle", 1),
                                     Failed("w/\xFFx.txt", 0, FileFailure::Read, 1), Cut("w/big"), RunEnd()};
  const Printed json = Print(events, [&](ConsoleStreams& streams) { return JsonPrinter(streams, {}, Request(u"needle")); });
  const auto lines = JsonLines(json.Out);
  // The failed read gives two lines, an end with the matches so far and then the error. The cut
  // file gets no line of its own and waits for the summary.
  ASSERT_EQ(lines.size(), 5u) << json.Out;
  // Eight bytes make two groups of three and a rest of two, hence the single = at the end.
  EXPECT_EQ(lines[2], Json({{"type", "end"}, {"path", {{"bytes", "dy//eC50eHQ="}}}, {"matched_lines", 1}}));
  EXPECT_EQ(lines[3]["message"], "Error reading from file w/\uFFFDx.txt") << "a name's stray byte as U+FFFD";
  // Index 1, because the warning about the longest line comes first.
  EXPECT_EQ(lines[4]["warnings"][1], "FILES OF UNKNOWN SIZE WERE READ ONLY TO THEIR FIRST 1048576 BYTES - CUT: w/big");
  GrepChoices count;
  count.Count = true;
  const Printed grep = Print(events, [&](ConsoleStreams& streams) {
    return GrepPrinter(streams, {}, Request(u"needle"), count);
  });
  // The count is printed although the file ended in a failure and not in a normal end.
  EXPECT_EQ(grep.Out, "w/\xFFx.txt:1\n");
  // Standard error carries the name's stray byte unchanged, unlike the JSON message, which must be
  // valid text.
  for (const Printed& p : {json, grep}) EXPECT_EQ(p.Err, "trovask-cli: Error reading from file w/\xFFx.txt\n");
}

#if !defined(_WIN32)  // Windows has no device that is always full, as /dev/full is
// A failed write reaches the engine through the printer's answer: Piece returns Stop, and Finish
// then returns false.
TEST(ConsolePrinters, AFailedWriteStopsTheSearchAndIsReportedOnce) {
  // Opening /dev/full succeeds, but each write to it fails with ENOSPC, the error of a full disk.
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  MemoryFile errFile;
  {
    // Each piece is 29 bytes long, more than the 16 of the buffer, so a write cannot be put off
    // for long. Standard error goes to a file that still works.
    Output out(full, 16), err(errFile.Fd(), 0);
    ConsoleStreams streams(out, err);
    GrepPrinter printer(streams, {}, Request(u"needle"), {});
    const EventPath path{"a.txt", 0, false};
    EXPECT_EQ(printer.FileBegins(path), Verdict::GoOn);
    Verdict answer = Verdict::GoOn;
    // Allows up to four pieces, so the test does not depend on which of them meets the failure.
    for (int i = 0; i < 4 && answer == Verdict::GoOn; ++i)
      answer = printer.Piece(path, LinePiece{PieceKind::Match, "a needle " + std::string(20, 'x'), i});
    EXPECT_EQ(answer, Verdict::Stop) << "the search ends at the failed write";
    EXPECT_FALSE(streams.Finish());
  }
  ::close(full);
  const std::string err = errFile.Contents();
  EXPECT_EQ(err.find("trovask-cli: write error: No space left on device\n"), 0u) << err;
  // The first "write error" starts at 13, right after "trovask-cli: ", so a search from 14 finds
  // only a second one.
  EXPECT_EQ(err.find("write error", 14), std::string::npos) << "reported once";
}

#endif

// Lengths of 1, 2 and 3 bytes end in two, one and no padding signs. The last cases add bytes above
// 0x7F and a leading zero byte, which must count as data like the rest.
TEST(Base64, EncodesEveryRemainderWithPadding) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
      {"\xFF\xFE\n", "//4K"}, {std::string("\0a", 2), "AGE="},
  };
  for (const auto& [bytes, encoded] : cases) EXPECT_EQ(Base64(bytes), encoded);
}

}  // namespace
}  // namespace trovask
