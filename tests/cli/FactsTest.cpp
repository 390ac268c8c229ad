// The listing's facts against its texts: random trees of UTF-8 and Latin-1
// files, with names that hold undecodable bytes and control characters, are
// searched under random option mixes; the facts reported beside each listed
// text are rendered here, independently of the engine's text code, and must
// give trovask-cli's listing byte for byte. And the events behind them carry
// every error whole, as the console's printers report it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "RunCli.h"
#include "TempTree.h"
#include "EventRecorder.h"
#include "cli/ConsolePrinter.h"
#include "engine/posix/HintedFileSystem.h"
#include "engine/posix/PosixFileSystem.h"
#include "engine/print/ListingPrinter.h"
#include "engine/print/ListingTexts.h"
#include "engine/run/SearchRun.h"

namespace trovask::testing {
namespace {

struct Recorded {
  FactKind Kind;
  std::string Path;
  std::string Bytes;
  std::int64_t LineNumber = 0;
  std::string Text;  // the listed text as UTF-8
};

class FactSink : public ResultSink {
 public:
  explicit FactSink(SearchState& state) : state_(state) {}
  void AddResultLine(trovask::Text& text) override { CutToListingLimit(text, state_); }
  void AddListed(const Fact& fact, trovask::Text& text) override {
    AddResultLine(text);
    facts.push_back({fact.Kind, std::string(fact.Path), std::string(fact.Bytes), fact.LineNumber, ToUtf8(text)});
  }
  void SetStatusText(const trovask::Text&) override {}
  void PumpEvents() override {}
  DialogAnswer AskOkCancel(const trovask::Text&, const trovask::Text&) override { return DialogAnswer::Ok; }
  void SetProgressState(ProgressState) override {}

  std::vector<Recorded> facts;

 private:
  SearchState& state_;
};

// ---- An independent rendering of the facts ----

// Length of the valid UTF-8 sequence at s[i] (0 when none), by the standard's table.
std::size_t SequenceAt(const std::string& s, std::size_t i) {
  // Reading past the end gives 0, which is no continuation byte, so a sequence broken off by the
  // end of the string counts as invalid without further bounds checks.
  const auto b = [&](std::size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
  const unsigned lead = b(i);
  if (lead < 0x80) return 1;
  const auto tail = [&](std::size_t k) { return (b(k) & 0xC0) == 0x80; };
  // C0 and C1 are left out because they could only begin overlong forms of ASCII. They fall
  // through to 0, like the bytes 80 to BF.
  if (lead >= 0xC2 && lead <= 0xDF) return tail(i + 1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    // The second byte has a narrower range after two leads: E0 needs at least A0, or the form
    // would be overlong, and ED at most 9F, or it would encode a surrogate. So ED A0 80 gives 0.
    const unsigned lo = lead == 0xE0 ? 0xA0 : 0x80, hi = lead == 0xED ? 0x9F : 0xBF;
    return b(i + 1) >= lo && b(i + 1) <= hi && tail(i + 2) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    // F0 needs at least 90 against overlong forms, and F4 at most 8F to stay within U+10FFFF.
    const unsigned lo = lead == 0xF0 ? 0x90 : 0x80, hi = lead == 0xF4 ? 0x8F : 0xBF;
    return b(i + 1) >= lo && b(i + 1) <= hi && tail(i + 2) && tail(i + 3) ? 4 : 0;
  }
  return 0;
}

// Characters as UTF-8 output, each with its count of 16-bit units, so that
// the listing limit of 308 units can be applied.
struct Rendered {
  std::string Out;
  std::size_t Units = 0;
  bool Cut = false;

  void Add(const std::string& bytes, std::size_t units) {
    // With 307 units used, a character of two units would make 309, over the limit of 308: its
    // first half still fits and appears as U+FFFD. Units is then set to the limit, so each later
    // character is refused as well, even one that would have fitted.
    if (Units + units > ListingLimit) {
      if (Units < ListingLimit && units == 2) Out += "\xEF\xBF\xBD";  // half a pair, as written out
      Units = ListingLimit;
      Cut = true;
      return;
    }
    Out += bytes;
    Units += units;
  }
};

// A file's bytes: UTF-8 kept, every other byte as its Latin-1 character.
void AddFileText(Rendered& r, const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t n = SequenceAt(bytes, i);
    if (n == 0) {
      const auto c = static_cast<unsigned char>(bytes[i++]);
      // Only bytes from 80 up get here, since ASCII is a sequence of length 1. They become two
      // UTF-8 bytes: E9 gives C0 | 3 = C3 and 80 | 29 = A9.
      r.Add({static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))}, 1);
    } else {
      // A sequence of four bytes lies beyond U+FFFF and takes two 16-bit units, the shorter ones
      // take one.
      r.Add(bytes.substr(i, n), n == 4 ? 2 : 1);
      i += n;
    }
  }
}

// A path as shown (case kept), control characters as "?", undecodable
// bytes written back as themselves.
void AddShownPath(Rendered& r, const std::string& path) {
  for (std::size_t i = 0; i < path.size();) {
    const std::size_t n = SequenceAt(path, i);
    if (n == 1) {
      char c = path[i];
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
      r.Add(std::string(1, c), 1);
    } else {
      r.Add(path.substr(i, n == 0 ? 1 : n), n == 4 ? 2 : 1);
    }
    i += n == 0 ? 1 : n;
  }
}

// namesOnlyLines: with File Names Only, no line is listed, and the summary
// counts what the run counted.
std::string Render(const std::vector<Recorded>& facts, const SearchOptions& options, std::int64_t namesOnlyLines) {
  std::string out;
  std::int64_t lines = 0, files = 0;
  for (const Recorded& f : facts) {
    Rendered r;
    switch (f.Kind) {
      case FactKind::Heading:
        ++files;
        AddShownPath(r, f.Path);
        if (!options.FileNameOnly) r.Add(":\n", 2);
        break;
      case FactKind::Match: {
        ++lines;
        if (options.LineNumbers) {
          char number[32];
          std::snprintf(number, sizeof number, "%05lld: ", static_cast<long long>(f.LineNumber));
          r.Add(number, std::string(number).size());
        }
        AddFileText(r, f.Bytes);
        break;
      }
      case FactKind::Summary:
        r.Out = std::to_string(options.FileNameOnly ? namesOnlyLines : lines) + " Matching Lines in " + std::to_string(files) + " Files";
        break;
      case FactKind::Separator:
        break;
      default:  // errors, warnings and the rule: their texts as listed
        r.Out = f.Text;
    }
    out += r.Out + "\n";
  }
  return out;
}

// ---- Random trees ----

const std::vector<std::string> FolderNames = {"src", "Dok\xD0\xBC\xD0\xB5", "bad\xFF", "lf\nname",
                                              "RECYCLED", "sp ace", ".hidden"};
const std::vector<std::string> FileNames = {"a.txt", "B.TXT", "caf\xC3\xA9.txt", "raw\xE9.txt",
                                            "tab\there.txt", "RECYCLED", "\xE6\x97\xA5.txt"};
// The words mix valid characters of one to four bytes with bytes that are not valid UTF-8: a lone
// E9, a lead byte C3 with nothing after it, and an encoded surrogate.
const std::vector<std::string> Words = {"alpha", "Beta", "caf\xC3\xA9", "caf\xE9", "na\xC3\xAFve",
                                        "\xD0\x94\xD0\xBE\xD0\xBA", "\xE6\x97\xA5\xE6\x9C\xAC",
                                        "\xF0\x9F\x98\x80", "x\xC3", "\xED\xA0\x80", "gamma"};

std::string RandomLine(std::mt19937& rng) {
  std::string line;
  const int words = 1 + static_cast<int>(rng() % 6);
  for (int w = 0; w < words; ++w) {
    if (w) line += rng() % 7 == 0 ? "\xC3\xA9" : " ";  // a one-character gap of two bytes
    line += Words[rng() % Words.size()];
  }
  // 320 to 359 letters exceed the listing limit, so the word after them is past the cut.
  if (rng() % 15 == 0) line += std::string(320 + rng() % 40, 'w') + Words[rng() % Words.size()];
  // The zero byte is added as a string of length 1, because appending a literal would stop at it.
  if (rng() % 12 == 0) line += std::string(1, '\0') + "after zero alpha";
  return line + (rng() % 3 == 0 ? "\r\n" : "\n");
}

void FillTree(const TempTree& tree, std::mt19937& rng) {
  std::vector<std::string> folders = {""};
  // Each new folder goes under one already in the list, where "" is the root, so the tree is up to
  // three levels deep. The same path may come up twice.
  for (int i = 0; i < 3; ++i) folders.push_back(folders[rng() % folders.size()] + FolderNames[rng() % FolderNames.size()] + "/");
  for (const std::string& folder : folders) {
    for (int f = 0; f < 3; ++f) {
      std::string content;
      for (int l = 0, n = static_cast<int>(rng() % 8); l < n; ++l) content += RandomLine(rng);
      try {
        tree.File(folder + FileNames[rng() % FileNames.size()], content);
      } catch (const std::filesystem::filesystem_error&) {
        // a file and a folder of the same name: the first one made stays
      }
    }
  }
}

SearchOptions RandomOptions(std::mt19937& rng) {
  SearchOptions o;
  bool* flags[] = {&o.IgnoreCase, &o.LineNumbers, &o.SearchSubs, &o.StringsInOrder, &o.ORedStrings,
                   &o.WholeWord, &o.FileNameOnly, &o.DirectOrder, &o.IgnoreAt};
  // The draws come from one generator in a fixed order. Adding or removing one changes what the
  // later draws of each seed give.
  for (bool* flag : flags) *flag = rng() % 2;
  // Replaces the even chance from the loop by three in four, so that more runs go into the
  // subfolders.
  o.SearchSubs = rng() % 4 != 0;
  return o;
}

// Has to cover the same options as RandomOptions; a flag missing here would make the two searches
// differ.
std::vector<std::string> CliArguments(const SearchOptions& o) {
  std::vector<std::string> args;
  const std::pair<bool, const char*> flags[] = {
      {o.IgnoreCase, "--ignore-case"}, {o.LineNumbers, "--line-numbers"}, {o.SearchSubs, "--subfolders"},
      {o.StringsInOrder, "--in-order"}, {o.ORedStrings, "--or"},          {o.WholeWord, "--whole-words"},
      {o.FileNameOnly, "--names-only"}, {o.DirectOrder, "--direct-order"}, {o.IgnoreAt, "--ignore-at"}};
  for (const auto& [on, flag] : flags) {
    if (on) args.push_back(flag);
  }
  return args;
}

std::string CliListing(const std::vector<std::string>& args) {
  return CommandOutput(CliCommand(args) + " 2>/dev/null </dev/null");
}

TEST(Facts, RenderedIndependentlyTheyGiveTheConsoleListingByteForByte) {
  bool sawCut = false, sawOddName = false, sawHighBytes = false;  // the trees reach the hard cases
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::mt19937 rng(seed);
    TempTree tree;
    FillTree(tree, rng);
    const SearchOptions options = RandomOptions(rng);
    std::string strings = Words[rng() % Words.size()];
    if (rng() % 2) strings += " " + Words[rng() % Words.size()];

    SearchState state;
    FactSink sink(state);
    PosixFileSystem posix;
    HintedFileSystem files(posix);
    RunSearch({FromUtf8(tree.Path()), u"*.*", FromUtf8(strings), options}, state, sink, files);

    std::vector<std::string> args = CliArguments(options);
    args.insert(args.end(), {std::string("--"), tree.Path(), std::string("*.*"), strings});
    const std::string listing = CliListing(args);
    ASSERT_FALSE(listing.empty());
    EXPECT_EQ(Render(sink.facts, options, state.MatchingLines), listing) << "seed " << seed << " strings '" << strings << "'";
    sawCut = sawCut || state.LineCut;
    for (const Recorded& f : sink.facts) {
      sawOddName = sawOddName || (f.Kind == FactKind::Heading && f.Path.find_first_of("\n\t\xFF\xE9") != std::string::npos);
      sawHighBytes = sawHighBytes || (f.Kind == FactKind::Match && f.Bytes.find_first_of("\xE9\xC3\xED") != std::string::npos);
    }
  }
  EXPECT_TRUE(sawCut && sawOddName && sawHighBytes);
}

// Errors come as events with their true paths and reasons, and the messages
// the console's printers make of them are whole, even beyond the listing
// limit, where the listing cuts them; a warning block's two lines stand
// beside each other in the listing.
TEST(Facts, ErrorsComeWholeAndWarningsAsBlocks) {
  TempTree tree;
  tree.File("a.txt", "needle " + std::string(400, 'x') + "\n" + std::string(100005, 'y') + " needle\n");
  const std::string missing = tree.Path(std::string(150, 'm') + "/" + std::string(150, 'n') + ".txt");
  SearchState state;
  FactSink sink(state);
  PosixFileSystem posix;
  HintedFileSystem files(posix);
  SearchRequest request{FromUtf8(tree.Path()), u"*.txt", u"needle", {}};
  request.Roots = {{FromUtf8(missing), RootKind::File},
                   {FromUtf8(tree.Path("gone")), RootKind::Folder},
                   {FromUtf8(tree.Path()), RootKind::Folder}};
  ListingPrinter printer(sink, state, request.Options);
  EventRecorder events(&printer);
  Search(request, events, files);

  EXPECT_EQ(events.Events("failed"),
            (std::vector<std::string>{"failed 0 errno 2 after 0 " + missing + " @" +
                                      std::to_string(missing.size() - 154)}));
  EXPECT_EQ(events.Events("nofolder"),
            (std::vector<std::string>{"nofolder errno 2 " + tree.Path("gone") + " @" +
                                      std::to_string(tree.Path("gone").size())}));
  const EventPath missingPath{missing, missing.size() - 154, false};
  const std::string whole = WholeMessage(FileFailedMessage(missingPath, FileFailure::Open));
  EXPECT_EQ(whole, "Cannot open file " + missing);
  std::vector<std::string> listedErrors, warnings;
  for (const Recorded& f : sink.facts) {
    if (f.Kind == FactKind::FileError || f.Kind == FactKind::FolderError) listedErrors.push_back(f.Text);
    if (f.Kind == FactKind::Warning) warnings.push_back(f.Text);
  }
  ASSERT_EQ(listedErrors.size(), 2u);
  EXPECT_EQ(listedErrors[0], whole.substr(0, ListingLimit)) << "the listing cuts what the printers show whole";
  EXPECT_EQ(listedErrors[1], "Cannot find folder " + tree.Path("gone") + "\n");
  const std::string row(101, '!');
  ASSERT_EQ(warnings.size(), 10u);
  EXPECT_EQ(warnings[0], "");
  EXPECT_EQ(warnings[2], "TROVASK HAS LIMITED THE LENGTH OF THE LONGEST LISTED LINE TO 300 CHARACTERS");
  EXPECT_EQ(warnings[3], "SOME OR ALL OF THE SEARCH STRINGS MIGHT NOT APPEAR IN EACH LINE");
  EXPECT_EQ(warnings[7], "LONGEST INPUT LINE EXCEEDED BUFFER SIZE (100000 CHARACTERS)");
  EXPECT_EQ(warnings[8], "LISTED RESULTS MAY BE INCOMPLETE");
}

}  // namespace
}  // namespace trovask::testing
