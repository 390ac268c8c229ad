// The settings file's lines: what the writer writes and what the reader takes.
#include <gtest/gtest.h>

#include "settings/SettingsFile.h"

namespace trovask {
namespace {

// The tests cover the settings file's text format in both directions, without touching a disk.
// FormatSettings turns settings into bytes, ParseSettings turns bytes into the fields it found,
// and MergedSettings lays those over what the window held before. Most checks go through that
// chain with WindowHolds as the base, so a field that the file did not supply shows up as its
// "kept" value. The file has twelve lines taken by position, three texts and then nine options,
// and the tests pin what happens when lines are cut, missing or damaged. A last test covers the
// folders for which settings are switched off.
SearchOptions StartOptions() {
  SearchOptions o;
  o.IgnoreCase = o.LineNumbers = o.SearchSubs = o.IgnoreAt = true;
  return o;
}

// What the window holds before a read, recognisable in every field.
Settings WindowHolds() {
  Settings s{u"/kept/path", u"kept.txt", u"kept strings", StartOptions()};
  // Sets the window apart from the start state: YYYNNYNNY against YYYNNNNNY. An option line that
  // was not read can therefore be told from one that said NO.
  s.Options.WholeWord = true;
  return s;
}

std::string WrittenFile(const char* path, const char* file, const char* strings,
                        const char* options /* nine Y or N */) {
  // The labels are spelled out here, in the order of the option indexes, so the expected bytes do
  // not depend on the writer under test.
  static const char* labels[] = {"IGNORE CASE", "LINE NUMBERS", "SEARCH SUBDIRECTORIES",
                                 "STRINGS IN GIVEN ORDER", "LOGICALLY OR STRINGS",
                                 "WHOLE WORDS ONLY", "FILE NAMES ONLY", "DIRECT ORDER",
                                 "IGNORE '@'"};
  std::string bytes = std::string("PATH: ") + path + "\r\nFILE NAME: " + file +
                      "\r\nSTRINGS: " + strings + "\r\n";
  for (int i = 0; i < OptionCount; ++i)
    bytes += std::string(labels[i]) + ": " + (options[i] == 'Y' ? "YES" : "NO") + "\r\n";
  return bytes;
}

TEST(SettingsWriter, writesTheStartStateAsTwelveCrLfLines) {
  const Settings start{u"", u"", u"", StartOptions()};
  EXPECT_EQ(FormatSettings(start), WrittenFile("", "", "", "YYYNNNNNY"));
}

TEST(SettingsWriter, writesEachOptionOnItsOwnLine) {
  for (int i = 0; i < OptionCount; ++i) {
    Settings one;
    // With a single option set, two swapped lines cannot hide each other: option 3 must give
    // exactly NNNYNNNNN.
    OptionAt(one.Options, i) = true;
    std::string expected(OptionCount, 'N');
    expected[i] = 'Y';
    EXPECT_EQ(FormatSettings(one), WrittenFile("", "", "", expected.c_str())) << "option " << i;
  }
}

// The two texts differ only where the format cannot hold a character: a line feed would end the
// line, and 0x1A would end the file.
struct TextCase {
  const char* name;
  Text written;
  Text readBack;
};

class SettingsTextRoundTrip : public ::testing::TestWithParam<TextCase> {};

TEST_P(SettingsTextRoundTrip, readsBackWhatTheWriterCouldKeep) {
  const TextCase& c = GetParam();
  // The same text goes into all three fields, so a value that spills into a neighbouring line or
  // ticks an option is noticed.
  const Settings written{c.written, c.written, c.written, StartOptions()};
  const Settings read = MergedSettings(WindowHolds(), ParseSettings(FormatSettings(written)));
  EXPECT_EQ(read.PathText, c.readBack);
  EXPECT_EQ(read.FileText, c.readBack);
  EXPECT_EQ(read.SearchText, c.readBack);
  // The base has WholeWord set and the written settings do not, so this also proves that the
  // option lines were read.
  EXPECT_EQ(read.Options, StartOptions());
}

// A unit such as 0xDCE9 stands for the raw byte 0xE9 that is not valid UTF-8: 0xDC00 plus the
// byte. The literal with \x1a is split in two because the b after it would otherwise be taken as
// another hex digit. The case names become test names, so they must be unique and hold no blanks
// or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsTextRoundTrip,
    ::testing::Values(
        TextCase{"empty", u"", u""},
        TextCase{"colonsInsideTheValue", u"C:\\data", u"C:\\data"},
        TextCase{"posixPathWithBlanks", u"/home/ann/my notes", u"/home/ann/my notes"},
        TextCase{"blanksAtBothEnds", u"  needle haystack ", u"  needle haystack "},
        TextCase{"latin1Characters", u"caf\u00e9 \u00ff\u00a0", u"caf\u00e9 \u00ff\u00a0"},
        TextCase{"charactersAbove255AreKept", u"\u20ac1 \u4e2d \U0001F600", u"\u20ac1 \u4e2d \U0001F600"},
        TextCase{"cyrillicFolder", u"/home/ann/\u0414\u043e\u043a\u0443\u043c\u0435\u043d\u0442\u044b",
                 u"/home/ann/\u0414\u043e\u043a\u0443\u043c\u0435\u043d\u0442\u044b"},
        TextCase{"undecodableNameBytesComeBackAsTheyWere", u"/srv/caf\xDCE9/\xDCFF\xDC80", u"/srv/caf\xDCE9/\xDCFF\xDC80"},
        TextCase{"cutAtTheFirstLineFeed", u"first\nsecond", u"first"},
        TextCase{"endOfFileByteWouldLoseTheLaterLines", u"a\x1a" u"b", u"a?b"},
        TextCase{"yesInsideATextDoesNotLeak", u"YES", u"YES"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsWriter, writesUtf8WithoutAByteOrderMark) {
  const std::string file = FormatSettings({u"/d/\u0414\u00e9", u"\xDCE9.txt", u"\u65e5", StartOptions()});
  // Nine bytes of "PATH: /d/", two for each of the two letters and two for the line end make 15. A
  // byte order mark would shift them all and fail here.
  EXPECT_EQ(file.substr(0, 15), "PATH: /d/\xD0\x94\xC3\xA9\r\n");
  EXPECT_NE(file.find("FILE NAME: \xE9.txt\r\n"), std::string::npos) << "an escaped byte is written raw";
  EXPECT_NE(file.find("STRINGS: \xE6\x97\xA5\r\n"), std::string::npos);
}

TEST(SettingsWriter, neverCutsInsideACharacter) {
  Text huge(SettingsLineLimit - 1 - 6 - 1, u'x');  // 6: "PATH: "; room for one byte more
  // This character takes two bytes in UTF-8. The line would come to 6 + (limit - 8) + 2 = limit
  // bytes, one more than the limit - 1 that fit, so the whole character has to go and not just its
  // second byte.
  huge += u"\u00e9";
  const Settings read = MergedSettings(WindowHolds(), ParseSettings(FormatSettings({huge, u"f", u"s", StartOptions()})));
  EXPECT_EQ(read.PathText, huge.substr(0, huge.size() - 1));
}

TEST(SettingsWriter, cutsATextSoThatItsLineCanBeReadBackWhole) {
  const Text huge(2 * SettingsLineLimit, u'x');
  const std::string file = FormatSettings({huge, u"f", u"s", StartOptions()});
  const Settings read = MergedSettings(WindowHolds(), ParseSettings(file));
  // Label and value together fill limit - 1 bytes. The checks below show that the cut line still
  // ends properly and the next ones keep their places.
  EXPECT_EQ(read.PathText, Text(SettingsLineLimit - 1 - 6, u'x'));  // 6: "PATH: "
  EXPECT_EQ(read.FileText, u"f");
  EXPECT_EQ(read.Options, StartOptions());
}

struct ReadCase {
  const char* name;
  // A std::string and not a C string, because one case holds a zero byte.
  std::string bytes;
  Settings expected;  // what the window holds after the read
};

class SettingsReader : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SettingsReader, takesWhatTheFileHolds) {
  const ReadCase& c = GetParam();
  const Settings read = MergedSettings(WindowHolds(), ParseSettings(c.bytes));
  EXPECT_EQ(read.PathText, c.expected.PathText);
  EXPECT_EQ(read.FileText, c.expected.FileText);
  EXPECT_EQ(read.SearchText, c.expected.SearchText);
  // Options are compared one by one so that a failure names the option that differs.
  for (int i = 0; i < OptionCount; ++i)
    EXPECT_EQ(OptionAt(read.Options, i), OptionAt(c.expected.Options, i)) << "option " << i;
}

Settings With(Settings s, int option, bool value) {
  OptionAt(s.Options, option) = value;
  return s;
}

// Without a base, what is not given here is what the window held, which suits files that end
// early; the cases with a complete file pass PlainRead.
Settings Texts(Text path, Text file, Text strings, Settings s = WindowHolds()) {
  s.PathText = std::move(path);
  s.FileText = std::move(file);
  s.SearchText = std::move(strings);
  return s;
}

const SearchOptions AllNo{};
// Changes the first occurrence only. If the text sought is missing, find gives npos and replace
// throws, so a misspelt case cannot pass unnoticed as the plain file.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
  return s.replace(s.find(from), from.size(), to);
}
std::string Without(std::string s, char c) {
  std::erase(s, c);
  return s;
}

const std::string Plain = WrittenFile("/p", "*.txt", "a b", "NNNNNNNNN");
const Settings PlainRead{u"/p", u"*.txt", u"a b", AllNo};

// A value begins two places on from the line's first colon, whatever stands there: in "PATH:C:\x"
// the colon and the C are dropped, and ":\x" is left. The zero byte case gives its length, 13,
// because the constructor would otherwise stop at the zero: 8 characters, the zero and "tail".
// Where a file ends early, by its length or by 0x1A, the text before that point still counts, as
// "*.t" does, and the lines not reached keep the window's values.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsReader,
    ::testing::Values(
        ReadCase{"writersForm", Plain, PlainRead},
        ReadCase{"lineFeedsWithoutCarriageReturns", Without(Plain, '\r'), PlainRead},
        ReadCase{"carriageReturnsDroppedWhereverTheyStand",
                 Replace(Plain, "PATH: /p", "PA\rTH: /\r\rp"), PlainRead},
        ReadCase{"exactlyTwoCharactersAfterTheFirstColonAreSkipped",
                 Replace(Plain, "PATH: /p", "PATH:C:\\x"), Texts(u":\\x", u"*.txt", u"a b", PlainRead)},
        ReadCase{"labelsAreNeverLookedAt", Replace(Plain, "PATH: /p", "WHATEVER: /q"),
                 Texts(u"/q", u"*.txt", u"a b", PlainRead)},
        ReadCase{"aColonAtTheLineEndGivesAnEmptyText", Replace(Plain, "PATH: /p", "PATH:"),
                 Texts(u"", u"*.txt", u"a b", PlainRead)},
        ReadCase{"lowerCaseYesIsNo", Replace(Plain, "IGNORE CASE: NO", "IGNORE CASE: yes"), PlainRead},
        ReadCase{"yesAnywhereIsYes", Replace(Plain, "IGNORE CASE: NO", "IGNORE CASE: NOT YES"),
                 With(PlainRead, 0, true)},
        ReadCase{"optionLabelIsNeverLookedAt", Replace(Plain, "IGNORE CASE: NO", "ANYTHING: YES"),
                 With(PlainRead, 0, true)},
        ReadCase{"emptyFileKeepsEverything", "", WindowHolds()},
        ReadCase{"textLineWithoutColonKeepsThatText", Replace(Plain, "PATH: /p", "no colon here"),
                 Texts(u"/kept/path", u"*.txt", u"a b", PlainRead)},
        ReadCase{"fileEndingEarlyKeepsTheMissingLines",
                 "PATH: /p\r\nFILE NAME: f\r\nSTRINGS: s\r\nIGNORE CASE: NO\r\n",
                 With(Texts(u"/p", u"f", u"s"), 0, false)},
        ReadCase{"lastLineWithoutItsLineFeedIsRead", "PATH: /p\r\nFILE NAME: f",
                 Texts(u"/p", u"f", u"kept strings")},
        ReadCase{"endOfFileByteEndsTheFile", Replace(Plain, "FILE NAME: *.txt\r\n", "FILE NAME: *.t\x1axt\r\n"),
                 Texts(u"/p", u"*.t", u"kept strings")},
        ReadCase{"zeroByteEndsTheText", Replace(Plain, "PATH: /p", std::string("PATH: /p\0tail", 13)),
                 PlainRead},
        ReadCase{"linesAfterTheTwelfthAreIgnored", Plain + "PATH: /other\r\nYES\r\n", PlainRead},
        ReadCase{"undecodableBytesAreKeptAsEscapesThatWriteBackTheSameBytes",
                 Replace(Plain, "PATH: /p", "PATH: \x01\xff\x80"),
                 Texts(u"\u0001\xDCFF\xDC80", u"*.txt", u"a b", PlainRead)},
        ReadCase{"utf8TextIsDecoded",
                 Replace(Plain, "PATH: /p", "PATH: /\xD0\x94/caf\xC3\xA9"),
                 Texts(u"/\u0414/caf\u00e9", u"*.txt", u"a b", PlainRead)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsReader, cutsAnOverlongLineAndKeepsTheLinesAfterItInPlace) {
  // Three times the limit, so the reader has to skip well over one more limit's length to reach
  // the line feed. If it took the rest as a new line, every later field would move down by one.
  const std::string longPath(3 * SettingsLineLimit, 'p');
  const std::string bytes = Replace(Plain, "PATH: /p", "PATH: " + longPath);
  const Settings read = MergedSettings(WindowHolds(), ParseSettings(bytes));
  EXPECT_EQ(read.PathText, Text(SettingsLineLimit - 1 - 6, u'p'));
  EXPECT_EQ(read.FileText, u"*.txt");
  EXPECT_EQ(read.SearchText, u"a b");
  EXPECT_EQ(read.Options, AllNo);
}

TEST(SettingsReader, readsAnOverlongLineWithoutItsLineFeedAtTheEnd) {
  // No line feed ever comes, so the end of the bytes has to end the line; the cut falls at the
  // same place as in a line that has one.
  const std::string bytes = "PATH: " + std::string(SettingsLineLimit + 5, 'p');
  const Settings read = MergedSettings(WindowHolds(), ParseSettings(bytes));
  EXPECT_EQ(read.PathText.size(), SettingsLineLimit - 1 - 6);
  EXPECT_EQ(read.FileText, u"kept.txt");
}

TEST(SettingsReader, survivesEveryPrefixOfAFile) {
  // Every truncation of a valid file reads without reading past its end.
  const std::string file = WrittenFile("/a:b", "f", "s", "YNYNYNYNY");
  // Runs from the empty file to the whole one, so the end falls once at every position: inside a
  // label, before and after a colon, and between CR and LF.
  for (std::size_t n = 0; n <= file.size(); ++n) {
    const SettingsFound found = ParseSettings(std::string_view(file).substr(0, n));
    // A prefix that ends before the first colon may give no path. Later ones give a part of it:
    // "PATH: /a" gives "/a", and the colon inside the value does not start it anew.
    if (found.PathText) {
      EXPECT_TRUE(std::u16string_view(u"/a:b").starts_with(*found.PathText)) << n;
    }
  }
}

struct DriveCase {
  const char16_t* directory;
  bool enabled;
};

TEST(SettingsGate, isClosedOnlyOnTheFloppyDrives) {
  // The drive letter counts in either case and with or without a folder after it. Other drives,
  // network shares, POSIX paths and an empty path leave the settings on.
  const DriveCase cases[] = {
      {u"A:\\", false}, {u"a:\\work", false}, {u"B:\\", false}, {u"b:", false},
      {u"C:\\", true},  {u"c:\\data", true},  {u"Z:\\", true},  {u"\\\\server\\share", true},
      {u"/home/ann", true}, {u"/", true},   {u"", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SettingsEnabled(c.directory), c.enabled) << ToUtf8(c.directory);
}

}  // namespace
}  // namespace trovask
