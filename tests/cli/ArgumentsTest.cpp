/*
 * Checks how a list of command-line strings becomes a search request, without starting the
 * program. The tests hand ParseArguments the arguments without a program name and read the result:
 * an empty Error means the line was accepted, otherwise Error holds the whole message. Tables of
 * cases drive many of them, with the failing command line or value put into the failure output.
 * Further tests cover what stands next to parsing: ResolveRoots, which looks at the file system to
 * tell what a path operand is, WantsColor, and the help text and manual page, which have to agree
 * with the parser. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TempTree.h"
#include "cli/Arguments.h"
#include "engine/threads/ThreadLimit.h"

namespace trovask {
namespace {

TEST(ConsoleArguments, EachFlagSetsItsOptionAndTheThreeTextsFollow) {
  const auto a = ParseArguments({"-i", "--line-numbers", "-r", "--in-order", "--or", "-w", "-l",
                                 "--direct-order", "--ignore-at", "--data", "--cancel-on-error",
                                 "--verbose", "/srv", "*.c", "alpha  beta"});
  ASSERT_TRUE(a.Error.empty()) << a.Error;
  const SearchOptions& o = a.Request.Options;
  EXPECT_TRUE(o.IgnoreCase && o.LineNumbers && o.SearchSubs && o.StringsInOrder && o.ORedStrings &&
              o.WholeWord && o.FileNameOnly && o.DirectOrder && o.IgnoreAt);
  // These three lie outside SearchOptions, so comparing Options alone would miss them; --data is
  // the flag behind ShowLongest.
  EXPECT_TRUE(a.ShowLongest && a.CancelOnError && a.Verbose);
  EXPECT_EQ(a.Request.PathText, u"/srv");
  EXPECT_EQ(a.Request.FileText, u"*.c");
  // Both spaces between the words survive: the parser hands the text on as typed and leaves
  // splitting it to later code.
  EXPECT_EQ(a.Request.SearchText, u"alpha  beta");
}

TEST(ConsoleArguments, AllOptionsAreOffByDefault) {
  const auto a = ParseArguments({"/srv", "*.c", "x"});
  ASSERT_TRUE(a.Error.empty()) << a.Error;
  EXPECT_EQ(a.Request.Options, SearchOptions{});
  EXPECT_EQ(a.Format, OutputFormat::Listing);
  EXPECT_EQ(a.Color, ColorChoice::Auto);
  EXPECT_FALSE(a.NullAfterPath || a.ShowLongest || a.CancelOnError || a.Verbose);
  // 0 can only mean that no number was given, since the parser refuses "-j 0" as out of range.
  EXPECT_EQ(a.Threads, 0u);
}

// How a command line is read: the options and texts that come out of it.
struct Accepted {
  std::vector<std::string> Args;
  // Compared as a whole, so a flag that also switches on an option it should not touch fails the
  // case too.
  SearchOptions Options;
  std::u16string Path, File, Strings;
};

TEST(ConsoleArguments, CommandLinesReadTheGetoptWay) {
  SearchOptions rn;
  rn.SearchSubs = rn.LineNumbers = true;
  SearchOptions rni = rn;
  rni.IgnoreCase = true;
  SearchOptions l;
  l.FileNameOnly = true;
  SearchOptions whole;
  whole.WholeWord = true;
  SearchOptions none;
  // In the last case the valid pair C3 A9 becomes the one unit U+00E9, while the lone byte E9
  // becomes 0xDC00 + 0xE9 = 0xDCE9. The two stay distinct, so the original byte can be recovered
  // when the text is turned back into bytes.
  const Accepted cases[] = {
      {{"-rn", ".", "*.c", "foo"}, rn, u".", u"*.c", u"foo"},
      {{"-rni", ".", "*.c", "foo"}, rni, u".", u"*.c", u"foo"},
      {{"-r", "-n", "-i", ".", "*.c", "foo"}, rni, u".", u"*.c", u"foo"},
      {{".", "-rn", "*.c", "foo"}, rn, u".", u"*.c", u"foo"},  // flags among the texts
      {{".", "*.c", "foo", "-nr"}, rn, u".", u"*.c", u"foo"},
      {{"-l", "--", "-dir", "-x", "--or"}, l, u"-dir", u"-x", u"--or"},  // -- ends the flags
      {{"--", ".", "*.c", "-"}, none, u".", u"*.c", u"-"},
      {{".", "*.c", "-"}, none, u".", u"*.c", u"-"},  // a lone "-" is a text
      {{"--whole", ".", "*.c", "x"}, whole, u".", u"*.c", u"x"},  // a unique prefix
      {{"/t", "*", "caf\xC3\xA9 \xE9"}, none, u"/t", u"*", u"caf\u00E9 \xDCE9"},  // undecodable byte kept
  };
  for (const Accepted& c : cases) {
    const auto a = ParseArguments(c.Args);
    // Set before the first assertion, because a failed ASSERT leaves the test at once and the
    // trace is what tells which command line it was.
    SCOPED_TRACE(::testing::PrintToString(c.Args));
    ASSERT_TRUE(a.Error.empty()) << a.Error;
    EXPECT_EQ(a.Request.Options, c.Options);
    EXPECT_EQ(a.Request.PathText, c.Path);
    EXPECT_EQ(a.Request.FileText, c.File);
    EXPECT_EQ(a.Request.SearchText, c.Strings);
  }
}

// "--color" on its own stays Auto and does not take the next argument: a choice has to follow an
// equals sign. "--format" and "-j" accept both forms, and in a bundle such as "-rj" the last
// letter takes its value from the next argument.
TEST(ConsoleArguments, OutputFlagsTakeValuesWithEqualsOrAsTheNextArgument) {
  struct Case {
    std::vector<std::string> Args;
    OutputFormat Format;
    ColorChoice Color;
    // The expected NullAfterPath.
    bool Null;
    unsigned Threads;
  };
  const Case cases[] = {
      {{"--format=grep"}, OutputFormat::Grep, ColorChoice::Auto, false, 0},
      {{"--format", "json"}, OutputFormat::Json, ColorChoice::Auto, false, 0},
      {{"--format=listing"}, OutputFormat::Listing, ColorChoice::Auto, false, 0},
      {{"-0"}, OutputFormat::Grep, ColorChoice::Auto, true, 0},  // -0 alone chooses grep
      {{"-l0"}, OutputFormat::Grep, ColorChoice::Auto, true, 0},
      {{"--null", "--format=grep"}, OutputFormat::Grep, ColorChoice::Auto, true, 0},
      {{"--color"}, OutputFormat::Listing, ColorChoice::Auto, false, 0},
      {{"--color=always"}, OutputFormat::Listing, ColorChoice::Always, false, 0},
      {{"--colour=never"}, OutputFormat::Listing, ColorChoice::Never, false, 0},
      {{"-j", "4"}, OutputFormat::Listing, ColorChoice::Auto, false, 4},
      {{"-j8"}, OutputFormat::Listing, ColorChoice::Auto, false, 8},
      {{"--threads=1"}, OutputFormat::Listing, ColorChoice::Auto, false, 1},
      {{"-rj", "2"}, OutputFormat::Listing, ColorChoice::Auto, false, 2},
      {{"-j16"}, OutputFormat::Listing, ColorChoice::Auto, false, 16},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.Args;
    // The texts go in after the flags, so a flag that wrongly took the next argument would swallow
    // "." and leave two texts, which is a usage error.
    args.insert(args.end(), {".", "*", "x"});
    SCOPED_TRACE(::testing::PrintToString(args));
    const auto a = ParseArguments(args);
    ASSERT_TRUE(a.Error.empty()) << a.Error;
    EXPECT_EQ(a.Format, c.Format);
    EXPECT_EQ(a.Color, c.Color);
    EXPECT_EQ(a.NullAfterPath, c.Null);
    EXPECT_EQ(a.Threads, c.Threads);
  }
}

TEST(ConsoleArguments, UsageErrorsAreOneLineThatNamesTheFault) {
  // A flag is named without its value ("--bogus=1" gives '--bogus'), and a bundle by the faulty
  // letter alone ("-rx" gives '-x'). A flag that needs a value takes the next argument even if it
  // starts with a dash, so "-j -3" is a bad number and not an unknown flag. The limit 16 is
  // spelled out here, so these texts have to change together with MostSearchThreads.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"a", "b"}, "expected PATH FILE STRINGS, got 2 arguments"},
      {{"a", "b", "c", "d"}, "expected PATH FILE STRINGS, got 4 arguments"},
      {{}, "expected PATH FILE STRINGS, got 0 arguments"},
      {{"--bogus", "a", "b", "c"}, "unknown flag '--bogus'"},
      {{"--bogus=1", "a", "b", "c"}, "unknown flag '--bogus'"},
      {{"-rx", "a", "b", "c"}, "unknown flag '-x'"},
      {{"--ignore", "a", "b", "c"}, "unknown flag '--ignore'"},  // ambiguous: -case or -at
      {{"--or=yes", "a", "b", "c"}, "flag '--or' takes no value"},
      {{"a", "b", "c", "--format"}, "flag '--format' needs a value"},
      {{"a", "b", "c", "-j"}, "flag '-j' needs a value"},
      {{"--format=xml", "a", "b", "c"}, "unknown format 'xml' (listing, grep or json)"},
      {{"--color=sometimes", "a", "b", "c"}, "unknown colour choice 'sometimes' (auto, always or never)"},
      {{"-j", "0", "a", "b", "c"}, "invalid number of threads '0' (from 1 to 16)"},
      {{"--threads=two", "a", "b", "c"}, "invalid number of threads 'two' (from 1 to 16)"},
      {{"-j", "-3", "a", "b", "c"}, "invalid number of threads '-3' (from 1 to 16)"},
      {{"-j", "17", "a", "b", "c"}, "invalid number of threads '17' (from 1 to 16)"},
      {{"-0", "--format=json", "a", "b", "c"}, "flag '--null' goes with --format=grep only"},
      {{"-C", "1001", "a", "b", "c"}, "invalid number of context lines '1001' (from 0 to 1000)"},
      {{"--after-context=-1", "a", "b", "c"}, "invalid number of context lines '-1' (from 0 to 1000)"},
      {{"a", "b", "c", "-B"}, "flag '-B' needs a value"},
      {{"-m", "0", "a", "b", "c"}, "invalid maximum count '0' (a whole number from 1)"},
      {{"--max-count=x", "a", "b", "c"}, "invalid maximum count 'x' (a whole number from 1)"},
      {{"--count=2", "a", "b", "c"}, "flag '--count' takes no value"},
      // Control characters do not break the line.
      {{"--format=x\ny\tz", "a", "b", "c"}, "unknown format 'x\\x0Ay\\x09z' (listing, grep or json)"},
      {{"", "*", "x"}, "empty PATH (for the current folder, give '.')"},
      {{"-e", "x", "src", ""}, "empty PATH (for the current folder, give '.')"},
      {{"-g", "*.c", "a", "b", "c"}, "flag '--glob' goes with --strings (-e) only"},
      {{"a", "*.c;build/", "c"}, "folder pattern 'build/' can only leave folders out: write '!build/'"},
      {{"-e", "x", "-g", "*.c", "-g", "src/"}, "folder pattern 'src/' can only leave folders out: write '!src/'"},
      {{"-e"}, "flag '-e' needs a value"},
  };
  for (const auto& [args, error] : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    // Compared in full, not searched for a part: the wording is fixed, and a line feed left
    // unescaped would show up as a difference.
    EXPECT_EQ(ParseArguments(args).Error, error);
  }
}

// grep's lines around a match, counts and inverted matching, wherever the
// flags stand; -A and -B win over -C in either order.
TEST(ConsoleArguments, GrepFlagsSetTheRequestAndTheOutput) {
  struct Case {
    std::vector<std::string> Args;
    int Before, After;
    // 0 stands for no limit; a user cannot ask for it, as "-m 0" is refused.
    std::int64_t MaxCount;
    bool Invert, Count, Quiet;
  };
  // -C fills only the side that -A or -B left open: "-A1" with "-C3" gives 3 lines before and 1
  // after, and "--before-context=4" with "--context 1" gives 4 and 1. -q sets the maximum to 1
  // even over "-m 9".
  const Case cases[] = {
      {{"a", "b", "c"}, 0, 0, 0, false, false, false},
      {{"-C", "2", "a", "b", "c"}, 2, 2, 0, false, false, false},
      {{"-A1", "a", "b", "c", "-C3"}, 3, 1, 0, false, false, false},
      {{"--before-context=4", "--context", "1", "a", "b", "c"}, 4, 1, 0, false, false, false},
      {{"-B", "0", "-A", "5", "a", "b", "c"}, 0, 5, 0, false, false, false},
      {{"-cv", "--max-count=7", "a", "b", "c"}, 0, 0, 7, true, true, false},
      {{"a", "--invert-match", "b", "--count", "c", "-m", "1"}, 0, 0, 1, true, true, false},
      {{"-q", "-m", "9", "a", "b", "c"}, 0, 0, 1, false, false, true},  // the first match answers
      {{"--silent", "a", "b", "c"}, 0, 0, 1, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Args));
    const auto a = ParseArguments(c.Args);
    ASSERT_TRUE(a.Error.empty()) << a.Error;
    EXPECT_EQ(a.Request.ContextBefore, c.Before);
    EXPECT_EQ(a.Request.ContextAfter, c.After);
    EXPECT_EQ(a.Request.MaxCount, c.MaxCount);
    EXPECT_EQ(a.Request.InvertMatch, c.Invert);
    EXPECT_EQ(a.Count, c.Count);
    EXPECT_EQ(a.Quiet, c.Quiet);
    // Shows that no flag's value was taken for the first text, also where flags stand between the
    // texts.
    EXPECT_EQ(a.Request.PathText, u"a");
  }
}

TEST(ConsoleArguments, WithStringsFromEEveryOperandIsAPath) {
  const auto a = ParseArguments({"-e", "alpha beta", "--strings=gamma", "-g", "*.c", "--glob= *.h ", "-r", "src",
                                 "-", "include"});
  ASSERT_EQ(a.Error, "");
  EXPECT_TRUE(a.PathsGiven);
  // "-" is kept as an ordinary operand here; ResolveRoots later turns it into standard input.
  EXPECT_EQ(a.Paths, (std::vector<std::string>{"src", "-", "include"}));
  // The strings of repeated -e flags are joined by one space in the order given, so "alpha beta"
  // and "gamma" read as three words in one text.
  EXPECT_EQ(a.Request.SearchText, u"alpha beta gamma");
  EXPECT_EQ(a.Request.FileText, u"*.c; *.h ");
  EXPECT_TRUE(a.Request.Options.SearchSubs);
  // Without operands the parser reports no error and leaves Paths empty. Choosing between standard
  // input and the current folder is left to ResolveRoots, which gets that choice as its second
  // argument.
  const auto bare = ParseArguments({"-e", "x"});
  EXPECT_EQ(bare.Error, "");
  EXPECT_TRUE(bare.Paths.empty());
  EXPECT_EQ(bare.Request.FileText, u"*");
  // Without -e the three texts stay as they always were.
  const auto three = ParseArguments({"src", "*.c;!build/", "x y"});
  // PathsGiven tells callers which form was used: false means that the path is in
  // Request.PathText, true that the operands are in Paths.
  EXPECT_FALSE(three.PathsGiven);
  EXPECT_EQ(three.Request.PathText, u"src");
  EXPECT_EQ(three.Request.FileText, u"*.c;!build/");
}

TEST(ConsoleArguments, EachPathOperandIsAFolderAFileOrStandardInput) {
  trovask::testing::TempTree tree;
  tree.File("a.txt", "x\n");
  // The results keep the order of the operands, one root for each, so they can be checked by
  // index. The last path does not exist on purpose.
  const auto roots = ResolveRoots({tree.Path(), tree.Path() + "/a.txt", "-", tree.Path() + "/gone"}, false);
  ASSERT_EQ(roots.size(), 4u);
  EXPECT_EQ(roots[0].Kind, RootKind::Folder);
  EXPECT_EQ(roots[1].Kind, RootKind::File);
  EXPECT_EQ(roots[2].Kind, RootKind::StandardInput);
  EXPECT_EQ(roots[3].Kind, RootKind::Folder);  // reported as a folder that cannot be found
  // The second argument matters when the list is empty: true gives standard input, false the
  // current folder. Either way there is exactly one root.
  EXPECT_EQ(ResolveRoots({}, true).front().Kind, RootKind::StandardInput);
  const auto here = ResolveRoots({}, false).front();
  EXPECT_EQ(here.Kind, RootKind::Folder);
  EXPECT_EQ(here.Path, u"");  // the current folder, its names without "./"
}

// An empty command line is an error for its missing texts, but a request for help or the version
// has to get through without them.
TEST(ConsoleArguments, HelpAndVersionNeedNoTexts) {
  EXPECT_TRUE(ParseArguments({"--help"}).Help);
  EXPECT_TRUE(ParseArguments({"-h"}).Help);
  EXPECT_TRUE(ParseArguments({"--version"}).Version);
  EXPECT_TRUE(ParseArguments({"--help"}).Error.empty());
}

TEST(ConsoleArguments, HelpNamesEveryLongFlag) {
  // The last entry looks for two dashes with two spaces on each side, so that it finds the entry
  // for the end-of-flags marker and not the dashes that begin a long flag.
  for (const char* flag : {"--ignore-case", "--line-numbers", "--subfolders", "--in-order", "--or",
                           "--whole-words", "--names-only", "--direct-order", "--ignore-at", "--data",
                           "--cancel-on-error", "--verbose", "--help", "--version", "--format=",
                           "--null", "--color", "--threads=", "  --  "}) {
    EXPECT_NE(std::string(ConsoleUsage).find(flag), std::string::npos) << flag;
  }
}

// The help text and the manual page state the limit the parser keeps.
TEST(ConsoleArguments, HelpAndManualStateTheThreadLimit) {
  // Taken from the constant, so raising MostSearchThreads without rewording the help and the
  // manual fails here.
  const std::string limit = std::to_string(MostSearchThreads);
  // TROVASK_MAN_DIR has to be a string literal defined by the build, as it is joined to the file
  // name at compile time.
  std::ifstream man(TROVASK_MAN_DIR "/trovask-cli.1");
  // Without this check a page that cannot be opened would read as empty text, and the failures
  // below would blame its wording.
  ASSERT_TRUE(man) << "the manual page";
  // The extra parentheses around the first iterator keep this from being parsed as the declaration
  // of a function.
  std::string manual((std::istreambuf_iterator<char>(man)), std::istreambuf_iterator<char>());
  for (const std::string& text : {std::string(ConsoleUsage), manual}) {
    EXPECT_NE(text.find("from 1 to " + limit), std::string::npos);
    // The closing bracket pins the end of the number, so that "at most 160" could not pass for 16.
    EXPECT_NE(text.find("at most " + limit + ")"), std::string::npos);
  }
  // Both sides of the limit: the highest number is accepted and the next one refused.
  EXPECT_TRUE(ParseArguments({"-j", limit, ".", "*", "x"}).Error.empty());
  EXPECT_FALSE(ParseArguments({"-j", std::to_string(MostSearchThreads + 1), ".", "*", "x"}).Error.empty());
}

// Characters as the window's box counts them: 16-bit units, a character
// above U+FFFF two of them.
TEST(ConsoleArguments, StringsOfMoreThan500CharactersAreAUsageError) {
  // 499 letters and one emoji are 500 characters but 499 + 2 = 501 units, so they are refused.
  const struct {
    std::string Strings;
    bool Refused;
  } cases[] = {
      {std::string(500, 'b'), false},
      {std::string(501, 'a'), true},
      {std::string(498, 'x') + "\xC3\xA9", false},             // 499 characters of 500 bytes
      {std::string(499, 'x') + "\xF0\x9F\x98\x80", true},     // the last one needs two units
      {"-e", false},
  };
  for (const auto& c : cases) {
    // "-e" in the table is a marker, not a search string: it picks a command line with two -e
    // flags, whose strings make 250 + 1 + 249 = 500 units with the joining space, just within the
    // limit.
    const auto a = c.Strings == "-e" ? ParseArguments({"-e", std::string(250, 'y'), "-e", std::string(249, 'z'), "."})
                                     : ParseArguments({".", "*", c.Strings});
    EXPECT_EQ(!a.Error.empty(), c.Refused) << c.Strings.size() << " bytes: " << a.Error;
    if (c.Refused) {
      EXPECT_NE(a.Error.find("at most 500"), std::string::npos) << a.Error;
    }
  }
  // One letter more than in the table's last case: 250 + 1 + 250 = 501 units.
  EXPECT_FALSE(ParseArguments({"-e", std::string(250, 'y'), "-e", std::string(250, 'z'), "."}).Error.empty())
      << "strings given with -e count together, with the space that joins them";
}

// A -g pattern selects names in the folders searched; none reaches out.
TEST(ConsoleArguments, GlobsThatReachOutsideTheFolderAreAUsageError) {
  const struct {
    const char* Glob;
    const char* Refused;  // the pattern named, or none
  } cases[] = {
      {"*.c", nullptr},
      {"*.c;!build/", nullptr},
      {"..hidden*", nullptr},
      {"../../../../../etc/passwd", "../../../../../etc/passwd"},
      {"*.c; ../*", "../*"},
      {"!..", "!.."},
      {"/etc/*", "/etc/*"},
      {"src/../../x", "src/../../x"},
  };
  for (const auto& c : cases) {
    const auto a = ParseArguments({"-e", "x", "-g", c.Glob, "."});
    // A null Refused means that the pattern has to be accepted, so there is no message to compare.
    if (!c.Refused) {
      EXPECT_EQ(a.Error, "") << c.Glob;
      continue;
    }
    EXPECT_EQ(a.Error, std::string("pattern '") + c.Refused + "' reaches outside the searched folder") << c.Glob;
  }
}

// A -g pattern with a "/" inside matches paths below the searched folder,
// which only a walk of the subfolders reaches.
TEST(ConsoleArguments, APathGlobAsksForTheSubfolders) {
  // The list mixes a plain name and a path; the message names only the one that needs the
  // subfolders.
  const auto flat = ParseArguments({"-e", "x", "-g", "*.h;src/*.c", "."});
  EXPECT_EQ(flat.Error, "pattern 'src/*.c' selects files in subfolders: add -r");
  const auto walked = ParseArguments({"-r", "-e", "x", "-g", "src/*.c", "."});
  EXPECT_EQ(walked.Error, "");
  EXPECT_TRUE(walked.Request.FileTextIsList) << "never composed into the path";
  EXPECT_EQ(ParseArguments({"-e", "x", "-g", "*.c;!gen/*.c", "."}).Error, "") << "leaving paths out needs no walk";
  // -r does not lift the rule for folder patterns: one that ends in "/" may still only exclude.
  EXPECT_EQ(ParseArguments({"-r", "-e", "x", "-g", "src/", "."}).Error,
            "folder pattern 'src/' can only leave folders out: write '!src/'");
}

TEST(ConsoleArguments, ColourIsAutomaticOnlyOnATerminalWithoutNoColor) {
  const struct {
    ColorChoice Choice;
    bool Terminal;
    // The value of the environment variable, null when it is not set. An empty value counts as not
    // set, and an explicit Always wins over "1".
    const char* NoColor;
    bool Wanted;
  } cases[] = {
      {ColorChoice::Auto, true, nullptr, true},    {ColorChoice::Auto, false, nullptr, false},
      {ColorChoice::Auto, true, "1", false},       {ColorChoice::Auto, true, "", true},  // empty: unset
      {ColorChoice::Always, false, "1", true},     {ColorChoice::Never, true, nullptr, false},
  };
  for (const auto& c : cases) {
    // The choice is cast because a scoped enumeration has no stream output of its own, and a null
    // NoColor is printed as "unset" to tell it from an empty one.
    EXPECT_EQ(WantsColor(c.Choice, c.Terminal, c.NoColor), c.Wanted)
        << int(c.Choice) << " " << c.Terminal << " " << (c.NoColor ? c.NoColor : "unset");
  }
}

}  // namespace
}  // namespace trovask
