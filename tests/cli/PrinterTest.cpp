// The grep and JSON printers fed with hand-made facts, as the engine hands
// them over for one search.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/GrepSink.h"
#include "cli/JsonSink.h"
#include "tests/HighlightCases.h"

namespace trovask {
namespace {

using Json = nlohmann::json;

// A file in memory that a printer writes to, read back whole.
class MemoryFile {
 public:
  // The file lives only as long as its descriptor, so Contents must be read before the object is
  // destroyed.
  MemoryFile() : fd_(::memfd_create("printed", 0)) {}
  ~MemoryFile() { ::close(fd_); }
  int Fd() const { return fd_; }
  std::string Contents() const {
    std::string all;
    char buffer[4096];
    ssize_t got;
    // Reading by explicit position leaves the file offset, which the printer's writes advance,
    // where it is. The loop ends at the end of the file (0) as well as on an error (-1), and zero
    // bytes in the output are kept because the length is passed along.
    for (off_t at = 0; (got = ::pread(fd_, buffer, sizeof buffer, at)) > 0; at += got) all.append(buffer, got);
    return all;
  }

 private:
  int fd_;
};

struct Listed {
  Fact What;
  Text Shown;  // the listing's text of the fact
};

// Sets just the kind and the path; each helper below adds the fields that its kind of fact
// carries, and the rest keep their defaults.
Fact MakeFact(FactKind kind, std::string_view path = {}) {
  Fact f;
  f.Kind = kind;
  f.Path = path;
  return f;
}

Listed Heading(std::string_view path) { return {MakeFact(FactKind::Heading, path), FromUtf8(path) + u":\n"}; }
// The listing's text has no line number in it, so a number in the output must have come from the
// fact.
Listed Match(std::string_view path, std::string_view bytes, std::int64_t line) {
  Fact f = MakeFact(FactKind::Match, path);
  f.Bytes = bytes;
  f.LineNumber = line;
  return {f, FromUtf8(bytes)};
}
// A file's end has no text in the listing; Print therefore hands it to OnFact and not to
// AddListed.
Listed End(std::string_view path, std::int64_t matches) {
  Fact f = MakeFact(FactKind::FileEnd, path);
  f.FileMatches = matches;
  return {f, {}};
}
// Carries only the errno value and no Message, so the reason a printer gives, "Permission denied"
// for EACCES, has to be worked out from the number.
Listed Error(std::string_view path, int error) {
  Fact f = MakeFact(FactKind::FileError, path);
  f.Error = error;
  return {f, u"Cannot open file " + FromUtf8(path) + u"\n"};
}
Listed Closing(FactKind kind, std::u16string_view text) { return {MakeFact(kind), Text(text)}; }
// A warning block's first line: empty, with the whole warning as its message.
Listed WarningHead(std::string_view warning) {
  // The Warning facts made by Closing have no Message. This is how a printer can tell the one fact
  // that holds the whole warning from the lines that only draw the block.
  Fact f = MakeFact(FactKind::Warning);
  f.Message = warning;
  return {f, Text()};
}

const std::u16string_view Row =
    u"! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! !";

// One search's facts: a file with two matches (a name that is not UTF-8),
// a file that cannot be opened, the closing lines with the buffer warning.
std::vector<Listed> OneSearch() {
  // The byte 0xE9 followed by a dot is not valid UTF-8, which forces the JSON printer into its
  // base64 form, while the grep printer must pass the byte through unchanged. The first match
  // holds "Needle" and "needle" so that case matters, and the second holds two hits that touch.
  return {
      Heading("dir/caf\xE9.txt"),
      Match("dir/caf\xE9.txt", "one Needle needle", 1),
      Match("dir/caf\xE9.txt", "needleneedle", 17),
      End("dir/caf\xE9.txt", 2),
      Closing(FactKind::Separator, u""),
      Error("dir/sub/locked.txt", EACCES),
      Closing(FactKind::Summary, u"2 Matching Lines in 1 Files"),
      WarningHead("LONGEST INPUT LINE EXCEEDED BUFFER SIZE (100000 CHARACTERS) - LISTED RESULTS MAY BE INCOMPLETE"),
      Closing(FactKind::Warning, Row),
      Closing(FactKind::Warning, u"LONGEST INPUT LINE EXCEEDED BUFFER SIZE (100000 CHARACTERS)"),
      Closing(FactKind::Warning, u"LISTED RESULTS MAY BE INCOMPLETE"),
      Closing(FactKind::Warning, Row),
      Closing(FactKind::Rule, u"____________________________________________________\n"),
  };
}

struct Printed {
  std::string Out, Err;
};

// Runs the facts through the sink that make() builds on the two outputs.
template <class MakeSink>
Printed Print(const std::vector<Listed>& facts, MakeSink make) {
  // Declared outside the inner block so that they outlive the sink and both outputs, which are
  // gone by the time the files are read back.
  MemoryFile outFile, errFile;
  {
    Output out(outFile.Fd(), 64), err(errFile.Fd(), 0);  // a small buffer: many flushes
    // The sink is built on references to out and err, so it is declared after them and destroyed
    // before them.
    auto sink = make(out, err);
    // Each item is copied because AddListed takes its text by non-const reference, while the list
    // is const and may be printed a second time by another sink.
    for (Listed listed : facts) {
      if (listed.What.Kind == FactKind::FileEnd) sink.OnFact(listed.What);
      else sink.AddListed(listed.What, listed.Shown);
      // An unopened file also raises a question box with the same text. The tests expect the error
      // once on stderr, so a printer that wrote the box's text too would fail them.
      if (listed.What.Kind == FactKind::FileError) sink.AskOkCancel(listed.Shown, u"CANNOT OPEN FILE");
    }
    // Finish must be called while the outputs still exist. True means that all was written; the
    // test with a full device gets false here.
    EXPECT_TRUE(sink.Finish());
  }
  return {outFile.Contents(), errFile.Contents()};
}

SearchRequest Request(std::u16string_view strings, SearchOptions options = {}) {
  SearchRequest r;
  r.SearchText = strings;
  r.Options = options;
  return r;
}

// The state is a local that the sink refers to; this works because Print builds, uses and destroys
// the sink before it returns.
Printed PrintGrep(const std::vector<Listed>& facts, SearchOptions options, GrepChoices grep) {
  SearchState state;
  return Print(facts, [&](Output& out, Output& err) {
    return GrepSink(state, out, err, {}, Request(u"needle", options), grep);
  });
}

TEST(GrepPrinter, OneLinePerMatchWithTheTruePathAndNothingOfTheListing) {
  SearchOptions numbered;
  numbered.LineNumbers = true;
  const std::string path = "dir/caf\xE9.txt";
  // The four cases cross line numbers with the NUL choice. NUL takes the place of the colon after
  // the path only: the one after the number stays, as in path, NUL, "1:one Needle needle". The NUL
  // is added as a char, since a string literal would end at it.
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

TEST(GrepPrinter, NamesOnlyPrintsEachMatchingFileOnceEndedByLineFeedOrNul) {
  SearchOptions namesOnly;
  namesOnly.FileNameOnly = true;
  // The file has two matches but is named once, and the file that could not be opened is not named
  // at all.
  EXPECT_EQ(PrintGrep(OneSearch(), namesOnly, {false, false}).Out, "dir/caf\xE9.txt\n");
  // NUL replaces the line feed here and does not precede it. It is appended as a char because
  // building a string from a literal stops at the first NUL.
  EXPECT_EQ(PrintGrep(OneSearch(), namesOnly, {true, false}).Out, std::string("dir/caf\xE9.txt") + '\0');
}

TEST(GrepPrinter, ColoursPathsNumbersSeparatorsAndEachRunOfHitsAsGrepDoes) {
  SearchOptions options;
  options.LineNumbers = true;
  options.IgnoreCase = true;
  const Printed p = PrintGrep({Match("a.txt", "x NEEDLEneedle y", 3)}, options, {false, true});
  // Path is 35, separators 36, number 32 and hits 01;31, each closed by its own reset. The hits at
  // 2 to 8 and 8 to 14 touch, so they share one pair of codes; IgnoreCase is what makes the
  // upper-case half a hit.
  EXPECT_EQ(p.Out,
            "\33[35m\33[Ka.txt\33[m\33[K\33[36m\33[K:\33[m\33[K\33[32m\33[K3\33[m\33[K\33[36m\33[K:\33[m\33[K"
            "x \33[01;31m\33[KNEEDLEneedle\33[m\33[K y\n");
}

SearchOptions HighlightOptions(const trovask_tests::HighlightCase& c) {
  SearchOptions options;
  options.IgnoreCase = c.IgnoreCase;
  options.WholeWord = c.WholeWords;
  return options;
}

// The table that the window's pane is tested with too.
TEST(GrepPrinter, ColoursTheHitsAsEveryPrinterHighlightsThem) {
  for (const trovask_tests::HighlightCase& c : trovask_tests::HighlightCases()) {
    SearchState state;
    // Builds its own sink, since PrintGrep always searches for "needle" and each case here brings
    // its own strings.
    const Printed p = Print({Match("a.txt", c.Line, 1)}, [&](Output& out, Output& err) {
      return GrepSink(state, out, err, {}, Request(c.Strings, HighlightOptions(c)), {false, true});
    });
    const std::string prefix = "\33[35m\33[Ka.txt\33[m\33[K\33[36m\33[K:\33[m\33[K";
    // An assertion, because cutting the prefix off below would throw on output shorter than it.
    // The prefix has no number, as LineNumbers is off.
    ASSERT_EQ(p.Out.substr(0, prefix.size()), prefix) << c.Name;
    std::string text = p.Out.substr(prefix.size());
    // Turns the colour codes into the table's brackets, so that a coloured run reads "x
    // [NEEDLEneedle] y". The prefix had to go first, or its resets would become brackets too.
    // Searching from the start each time ends because neither bracket contains a code.
    for (const auto& [code, mark] : {std::pair<std::string, std::string>{"\33[01;31m\33[K", "["}, {"\33[m\33[K", "]"}})
      for (std::size_t at; (at = text.find(code)) != std::string::npos;) text.replace(at, code.size(), mark);
    EXPECT_EQ(text, std::string(c.Marked) + "\n") << c.Name;
  }
}

// Parsing throws on a line that is not one complete JSON value, so a blank line or an object
// spread over several lines fails the test.
std::vector<Json> JsonLines(const std::string& text) {
  std::vector<Json> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
  return lines;
}

// No search runs here, so the totals that the summary object is expected to show are put into the
// state by hand.
Printed PrintJson(const std::vector<Listed>& facts, SearchOptions options, bool stopped = false) {
  SearchState state;
  state.MatchingLines = 2;
  state.MatchingFiles = 1;
  state.LongestLine = 100000;
  state.StopRequested = stopped;
  return Print(facts, [&](Output& out, Output& err) {
    // Two strings separated by a space: "needle" and "LE", the second of which also occurs inside
    // the first.
    return JsonSink(state, out, err, {}, Request(u"needle LE", options));
  });
}

TEST(JsonPrinter, OneObjectPerFactWithPathsAsTextOrBase64AndTheSummaryLast) {
  SearchOptions options;
  options.IgnoreCase = true;
  const Printed p = PrintJson(OneSearch(), options);
  const auto lines = JsonLines(p.Out);
  // Thirteen facts give six objects: begin, two matches, end, error and summary. The separator,
  // the warning lines and the rule get none of their own. The warning facts come after the Summary
  // fact, yet their text belongs in the summary object, so that object cannot be complete when the
  // Summary fact arrives.
  ASSERT_EQ(lines.size(), 6u) << p.Out;
  const Json path = {{"bytes", "ZGlyL2NhZukudHh0"}};  // "dir/caf\xE9.txt"
  EXPECT_EQ(lines[0], Json({{"type", "begin"}, {"path", path}}));
  // Ends are exclusive byte offsets: "Needle" covers 4 to 10 and its "le" 8 to 10, then "needle"
  // 11 to 17 and its "le" 15 to 17.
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
                                          "LISTED RESULTS MAY BE INCOMPLETE"}}}));
  // Checked on the raw text because the parsed objects compare equal whatever order their keys
  // were written in.
  EXPECT_EQ(p.Out.substr(0, 16), R"({"type":"begin",)") << "type comes first";
  EXPECT_EQ(p.Err, "trovask-cli: dir/sub/locked.txt: Permission denied\n");
}

TEST(JsonPrinter, GivesTheSubmatchesThatEveryPrinterHighlights) {
  for (const trovask_tests::HighlightCase& c : trovask_tests::HighlightCases()) {
    SearchState state;
    const Printed p = Print({Match("a.txt", c.Line, 1)}, [&](Output& out, Output& err) {
      return JsonSink(state, out, err, {}, Request(c.Strings, HighlightOptions(c)));
    });
    const auto lines = JsonLines(p.Out);
    // The match is fed without a heading, so exactly one object comes out; the assertion also
    // keeps lines[0] valid.
    ASSERT_EQ(lines.size(), 1u) << c.Name << p.Out;
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    for (const Json& s : lines[0]["submatches"]) ranges.emplace_back(s["start"], s["end"]);
    // The submatches may overlap, whereas the table marks merged runs, so MarkRuns brings them to
    // the form that the grep test compares.
    EXPECT_EQ(trovask_tests::MarkRuns(c.Line, ranges), c.Marked) << c.Name;
  }
}

TEST(JsonPrinter, NamesOnlyGivesBeginAndEndOnlyAndAStopShowsInTheSummary) {
  SearchOptions namesOnly;
  namesOnly.FileNameOnly = true;
  const auto lines = JsonLines(PrintJson(OneSearch(), namesOnly, true).Out);
  std::vector<std::string> types;
  for (const auto& line : lines) types.push_back(line["type"]);
  // Both match objects disappear, but the error and the summary are still given.
  EXPECT_EQ(types, (std::vector<std::string>{"begin", "end", "error", "summary"}));
  EXPECT_EQ(lines.back()["interrupted"], true);
}

// The printers read the error's message and the warnings from the facts:
// the listed texts, here cut short or different, play no part.
TEST(ConsolePrinters, TakeMessagesAndWarningsFromTheFactsNotTheListedText) {
  Fact error = MakeFact(FactKind::FileError, "w/\xFFx.txt");
  error.Message = "Error reading from file W/\xFFX.TXT";  // no reason known: Error is 0
  Fact warning = MakeFact(FactKind::Warning);
  warning.Message = "FIRST LINE - SECOND LINE";
  // Every listed text differs from its fact's Message, so output taken from the listing would show
  // up at once.
  const std::vector<Listed> facts = {{error, u"Error reading fr"},       {warning, u""},
                                     Closing(FactKind::Warning, Row),     Closing(FactKind::Warning, u"FIRST"),
                                     Closing(FactKind::Warning, u"OTHER"), Closing(FactKind::Warning, Row),
                                     Closing(FactKind::Rule, u"____\n")};
  SearchState state;
  const Printed json = Print(facts, [&](Output& out, Output& err) {
    return JsonSink(state, out, err, {}, Request(u"needle"));
  });
  const auto lines = JsonLines(json.Out);
  // One object for the error and one for the summary, which is expected even though the list holds
  // no Summary fact.
  ASSERT_EQ(lines.size(), 2u) << json.Out;
  EXPECT_EQ(lines[0]["message"], "Error reading from file W/\uFFFDX.TXT") << "a name's stray byte as U+FFFD";
  EXPECT_EQ(lines[1]["warnings"], Json::parse(R"(["FIRST LINE - SECOND LINE"])"));
  const Printed grep = Print(facts, [&](Output& out, Output& err) {
    return GrepSink(state, out, err, {}, Request(u"needle"), {});
  });
  // Unlike the JSON text, stderr gets the name's byte 0xFF as it is, and both printers write the
  // same line.
  for (const Printed& p : {json, grep}) EXPECT_EQ(p.Err, "trovask-cli: Error reading from file W/\xFFX.TXT\n");
}

TEST(ConsolePrinters, AFailedWriteStopsTheSearchAndIsReportedOnce) {
  // Opening this device succeeds, but each write to it fails with ENOSPC, as on a full disk.
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  MemoryFile errFile;
  SearchState state;
  {
    // The first match's line is longer than 16 bytes, so a write is tried, and fails, while facts
    // are still being added and not first in Finish.
    Output out(full, 16), err(errFile.Fd(), 0);
    GrepSink sink(state, out, err, {}, Request(u"needle"), {});
    // Goes on feeding facts after the failure, which gives a second report the chance to appear.
    for (Listed listed : OneSearch()) sink.AddListed(listed.What, listed.Shown);
    EXPECT_TRUE(state.OutputFailed);
    EXPECT_FALSE(sink.Finish());
  }
  ::close(full);
  const std::string err = errFile.Contents();
  // Compares only the beginning, since other errors, such as the one for the locked file, may
  // follow.
  EXPECT_EQ(err.find("trovask-cli: write error: No space left on device\n"), 0u) << err;
  // "trovask-cli: " is 13 characters long, so a search from 14 starts just past the beginning of
  // the first report and can find only a second one.
  EXPECT_EQ(err.find("write error", 14), std::string::npos) << "reported once";
}

TEST(Base64, EncodesEveryRemainderWithPadding) {
  // Input lengths leave remainders of 0, 1 and 2 after division by three. FF FE 0A gives "//4K",
  // which reaches the last character of the alphabet, and the explicit length of 2 keeps the
  // leading zero byte in the final case.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
      {"\xFF\xFE\n", "//4K"}, {std::string("\0a", 2), "AGE="},
  };
  for (const auto& [bytes, encoded] : cases) EXPECT_EQ(Base64(bytes), encoded);
}

}  // namespace
}  // namespace trovask
