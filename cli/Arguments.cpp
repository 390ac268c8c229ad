/*
 * Turns the command line into a ConsoleArguments and words the usage errors. ParseArguments lets
 * getopt_long split the arguments, passes each accepted flag to Apply, and once all flags are read
 * settles what depends on several of them: context, format, operands and the final checks. Every
 * step reports failure as a non-empty string that ends up in Error, and the first one ends the
 * parsing. ResolveRoots and WantsColor stand apart from it: they combine parsed choices with facts
 * about the process, such as whether standard input can be read or standard output is a terminal.
 */
#include "cli/Arguments.h"

#include <getopt.h>

#include <charconv>
#include <cstdio>
#include <cstdint>
#include <cstring>

#include "cli/ConsoleSystem.h"
#include "engine/match/FilePatterns.h"
#include "engine/threads/ThreadLimit.h"

namespace trovask {

// The limits stand here as plain text, so a change to MostContextLines, MostSearchThreads or
// SearchTextLimit, or to the flag tables below, needs the same change in this text.
const char* const ConsoleUsage =
    "Usage: trovask-cli [FLAG]... [--] PATH FILE STRINGS\n"
    "   or: trovask-cli [FLAG]... -e STRINGS [-g PATTERNS]... [--] [PATH]...\n"
    "   or: trovask-cli --index=PATH | --index-status | --drop-index=PATH\n"
    "Searches the files of folder PATH whose names match FILE for the\n"
    "space-separated STRINGS, line by line. FILE is a name or a wildcard pattern\n"
    "with * and ?, or several patterns separated by ';': a file is searched when\n"
    "its name matches one that does not begin with '!' and none that does, and\n"
    "'!NAME/' keeps out every folder named NAME, e.g. '*.c;*.h;!build/'.\n"
    "With -e, every PATH is a folder, a file searched alone, or '-' for standard\n"
    "input; with no PATH, standard input when it is a pipe or a file, else the\n"
    "current folder.\n"
    "Files are read as UTF-8; any other byte reads as its Latin-1 character.\n"
    "Ignore Case folds only a-z; a whole word begins a line or follows a space.\n"
    "With -P each string is a regular expression (PCRE2, UTF-8): the order,\n"
    "--or and whole-word rules apply to its matches, and -i folds all of Unicode.\n"
    "\n"
    "Search:\n"
    "  -i, --ignore-case       ignore the case of the letters a-z\n"
    "  -r, --subfolders        search all subfolders too\n"
    "      --in-order          the strings must stand in the given order\n"
    "      --or                any one of the strings is enough\n"
    "  -w, --whole-words       whole words only\n"
    "      --direct-order      with --in-order: the strings follow each other directly\n"
    "      --ignore-at         skip folders whose path holds '@'\n"
    "  -P, --regex             each string is a regular expression (PCRE2); write\n"
    "                          a space as \\x20 or \\s\n"
    "      --gitignore         inside a Git work tree, leave out the files and\n"
    "                          folders that Git ignores (.gitignore files,\n"
    "                          .git/info/exclude, core.excludesFile); a file\n"
    "                          named as a PATH is still searched\n"
    "  -v, --invert-match      list the lines that do not match instead\n"
    "  -a, --text              every byte is text: a zero byte does not end a\n"
    "                          line's text, nor a 0x1A byte the file\n"
    "  -m, --max-count=N       at most N matching lines per file, N >= 1\n"
    "  -e, --strings=STRINGS   the strings to search for; every operand is then a\n"
    "                          PATH (given more than once: all strings count)\n"
    "  -g, --glob=PATTERNS     with -e: the names to search, as FILE above\n"
    "                          (given more than once: all patterns count;\n"
    "                          default '*'); with a '/' inside, a pattern\n"
    "                          matches paths below each PATH, with -r\n"
    "                          ('src/*.c', 'src/**/*.h', '!gen/'; '*' never\n"
    "                          crosses a '/', '**' stands for any folders)\n"
    "  -j, --threads=N         search with N threads, N from 1 to 16 (default: one\n"
    "                          per core, at most 16)\n"
    "      --cancel-on-error   answer Cancel to every error (stops the search)\n"
    "\n"
    "Output:\n"
    "      --format=FORMAT     listing: the window's listing (the default);\n"
    "                          grep: PATH:TEXT lines, the files' true paths;\n"
    "                          json: JSON Lines, one object per file, match, error\n"
    "                          and a summary last\n"
    "  -n, --line-numbers      list line numbers (grep: PATH:NUMBER:TEXT)\n"
    "  -l, --names-only        list file names only\n"
    "  -A, --after-context=N   list N lines after each matching line\n"
    "  -B, --before-context=N  list N lines before each matching line\n"
    "  -C, --context=N         list N lines before and after (N from 0 to 1000);\n"
    "                          '--' stands between groups that do not touch\n"
    "  -c, --count             grep: PATH:COUNT per file with a match; listing:\n"
    "                          the summary only\n"
    "  -q, --quiet             print nothing and end at the first match (exit 0)\n"
    "  -0, --null              a NUL byte after each path instead of ':' (or of\n"
    "                          the line feed with -l), for xargs -0; chooses\n"
    "                          --format=grep when no format is given\n"
    "      --color[=WHEN]      grep: colour paths, numbers and the strings found;\n"
    "                          WHEN is auto (the default: only on a terminal and\n"
    "                          unless NO_COLOR is set), always or never\n"
    "      --data              end with the longest line's length as the status\n"
    "      --verbose           write every status text to stderr, and how many\n"
    "                          files the index let the search leave unread\n"
    "  -h, --help              show this help\n"
    "      --version           show the version\n"
    "  --                      ends the flags: what follows is PATH FILE STRINGS\n"
    "                          (or the PATHs), even when it begins with '-'\n"
    "\n"
    "Index (a search of a folder inside an indexed tree reads only the files\n"
    "that changed since or that may hold the strings; results stay the same):\n"
    "      --index=PATH        index the folder tree PATH, or bring its index\n"
    "                          up to date (in $XDG_CACHE_HOME/trovask/)\n"
    "      --index-status      list the indexes, their trees and sizes\n"
    "      --drop-index=PATH   delete the index of the tree PATH\n"
    "      --no-index          read every file, as if there were no index\n"
    "\n"
    "STRINGS may hold at most 500 characters.\n"
    "\n"
    "Exit status: 0 when a line matched, 1 when none did, 2 on a usage error, a\n"
    "write error or when any error was reported, 130 when interrupted (Ctrl-C;\n"
    "143 for SIGTERM, 129 for SIGHUP).\n"
    "With -q a match gives 0 even after an error.\n";

namespace {

// The values of the long flags that have no short form.
enum LongOnly : int {
  // Numbering starts at 256, above every character code, so that these values share the switch in
  // Apply with the short letters and getopt_long's own '?' and ':' without a clash.
  InOrder = 256, Or, DirectOrder, IgnoreAt, Data, CancelOnError, Verbose, Version, Format, Color, GitIgnore,
  BuildIndex, IndexStatus, DropIndex, NoIndex,
};

// A letter followed by ':' takes a value. Each letter here is also the last field of a row in
// LongFlags, and the two must agree on whether a value is needed, because Apply cannot tell which
// form was used.
constexpr char ShortFlags[] = ":inrwlh0j:A:B:C:cqm:vPae:g:";  // ':' first: a missing value is told apart
// The error text for -A, -B and -C in Apply spells this number out and has to change with it.
constexpr int MostContextLines = 1000;  // held back per file at most: bounded memory

// getopt_long also accepts an unambiguous beginning of a long name, so a new row can make an
// abbreviation that worked before ambiguous. Rows with the same last field are synonyms. The row
// of zeros ends the table and must stay last.
constexpr option LongFlags[] = {
    {"ignore-case", no_argument, nullptr, 'i'},
    {"line-numbers", no_argument, nullptr, 'n'},
    {"subfolders", no_argument, nullptr, 'r'},
    {"whole-words", no_argument, nullptr, 'w'},
    {"names-only", no_argument, nullptr, 'l'},
    {"help", no_argument, nullptr, 'h'},
    {"null", no_argument, nullptr, '0'},
    {"threads", required_argument, nullptr, 'j'},
    {"after-context", required_argument, nullptr, 'A'},
    {"before-context", required_argument, nullptr, 'B'},
    {"context", required_argument, nullptr, 'C'},
    {"count", no_argument, nullptr, 'c'},
    {"quiet", no_argument, nullptr, 'q'},
    {"silent", no_argument, nullptr, 'q'},
    {"max-count", required_argument, nullptr, 'm'},
    {"invert-match", no_argument, nullptr, 'v'},
    {"regex", no_argument, nullptr, 'P'},
    {"text", no_argument, nullptr, 'a'},
    {"strings", required_argument, nullptr, 'e'},
    {"glob", required_argument, nullptr, 'g'},
    {"in-order", no_argument, nullptr, InOrder},
    {"or", no_argument, nullptr, Or},
    {"direct-order", no_argument, nullptr, DirectOrder},
    {"ignore-at", no_argument, nullptr, IgnoreAt},
    {"gitignore", no_argument, nullptr, GitIgnore},
    {"data", no_argument, nullptr, Data},
    {"cancel-on-error", no_argument, nullptr, CancelOnError},
    {"verbose", no_argument, nullptr, Verbose},
    {"version", no_argument, nullptr, Version},
    {"format", required_argument, nullptr, Format},
    {"index", required_argument, nullptr, BuildIndex},
    {"index-status", no_argument, nullptr, IndexStatus},
    {"drop-index", required_argument, nullptr, DropIndex},
    {"no-index", no_argument, nullptr, NoIndex},
    {"color", optional_argument, nullptr, Color},
    {"colour", optional_argument, nullptr, Color},
    {nullptr, 0, nullptr, 0},
};

// Control characters are written as \xHH, so that a usage error stays on one line.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass unchanged, which keeps UTF-8 names readable. Only the control codes
    // below 0x20 and 0x7F are escaped: a line feed becomes \x0A.
    if (byte >= 0x20 && byte != 0x7F) {
      quoted += c;
      continue;
    }
    // An escape is four characters and the closing zero, so eight bytes are enough for every byte
    // value.
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
    quoted += escaped;
  }
  return quoted + "'";
}

// How the user wrote the flag that getopt_long just refused.
std::string RefusedFlag(char* const* argv, int optionIndex) {
  // optopt holds the flag's value when getopt_long knows the flag but refuses its use, and the
  // letter itself for an unknown short flag. It is 0 for a long name that matches no row or
  // several.
  if (optopt != 0) {
    // A short flag and its long form share one value, so the leading "--" of the argument decides
    // which is named: a missing value gives '--threads' for "--threads" and '-j' for "-j".
    for (const option& o : LongFlags) {
      if (o.name && o.val == optopt && std::strncmp(argv[optionIndex], "--", 2) == 0)
        return "--" + std::string(o.name);
    }
    return std::string("-") + static_cast<char>(optopt);
  }
  // Nothing in the table fits, so the argument itself is quoted without its value: "--frob=3"
  // gives "--frob". With no '=' find returns npos and substr keeps the whole argument.
  std::string written = argv[optionIndex];
  return written.substr(0, written.find('='));
}

// A whole number from least to most, and nothing else.
template <typename Number>
bool ParseNumber(const char* text, Number least, Number most, Number& number) {
  const char* end = text + std::strlen(text);
  Number value = 0;
  // from_chars skips no leading space and takes no '+', and it reports an empty text or an
  // overflow as an error.
  const auto [at, error] = std::from_chars(text, end, value);
  // The test against end refuses trailing characters: "4x" parses as 4 but stops one character
  // early. number is written only on success, so a refused value leaves the caller's setting as it
  // was.
  if (error != std::errc() || at != end || value < least || value > most) return false;
  number = value;
  return true;
}

// A pattern of a -g value that names a place outside the folder searched:
// an absolute one, or one with a ".." part; empty when there is none.
std::string PatternOutsideTheFolder(const std::string& value) {
  // The loop runs while start <= size, so an empty value or the part after a last ';' is still
  // looked at, as an empty pattern that passes. It ends because the last part sets start to size +
  // 1.
  std::size_t start = 0;
  while (start <= value.size()) {
    // Without a further ';' find returns npos, and the minimum makes the pattern end with the
    // value.
    const std::size_t end = std::min(value.find(';', start), value.size());
    std::string_view pattern(value.data() + start, end - start);
    while (!pattern.empty() && (pattern.front() == ' ' || pattern.front() == '\t')) pattern.remove_prefix(1);
    while (!pattern.empty() && (pattern.back() == ' ' || pattern.back() == '\t')) pattern.remove_suffix(1);
    // The copy is made before '!' is removed, so that the message shows the pattern as given. For
    // "*.c; !../x" the second part is trimmed to "!../x", tested as "../x" and returned as
    // "!../x".
    const std::string whole(pattern);
    if (pattern.starts_with('!')) pattern.remove_prefix(1);
    // Only a whole path part counts: "../x", "a/.." and "a/../b" are caught, while "a..b" is an
    // ordinary name.
    const bool dotDot = pattern == ".." || pattern.starts_with("../") || pattern.ends_with("/..") ||
                        pattern.find("/../") != std::string_view::npos;
    if (pattern.starts_with('/') || dotDot) return whole;
    start = end + 1;
  }
  return {};
}

// Several -e give one list of strings; several -g one list of patterns.
void AddTo(Text& list, char16_t separator, const std::string& value) {
  // The separator goes in only between values, so a first value that is empty leaves no separator
  // at the front.
  if (!list.empty()) list += separator;
  list += FromUtf8(value);
}

// What the flags said of context: -A and -B win over -C, in whatever order.
struct ContextFlags {
  // -1 means not given, which has to differ from 0: "-C 3 -A 0" asks for no lines after a match
  // and three before it.
  int Both = 0, After = -1, Before = -1;
};

// Applies one flag; a usage error otherwise.
std::string Apply(int flag, const char* value, ConsoleArguments& a, bool& formatGiven, ContextFlags& context) {
  SearchOptions& o = a.Request.Options;
  // value is null for a flag without a value; text gives the comparisons and messages below a
  // string in every case.
  const std::string text = value ? value : "";
  switch (flag) {
    case 'i': o.IgnoreCase = true; break;
    case 'n': o.LineNumbers = true; break;
    case 'r': o.SearchSubs = true; break;
    case 'w': o.WholeWord = true; break;
    case 'l': o.FileNameOnly = true; break;
    case 'h': a.Help = true; break;
    case 'e':
      a.PathsGiven = true;
      AddTo(a.Request.SearchText, u' ', text);
      break;
    case 'g':
      // The value is checked before it is joined to the list, where it could no longer be told
      // which -g it came from.
      if (std::string outside = PatternOutsideTheFolder(text); !outside.empty())
        return "pattern " + Quoted(outside) + " reaches outside the searched folder";
      AddTo(a.Request.FileText, u';', text);
      a.Request.FileTextIsList = true;  // a "/" in it makes a path pattern, never a folder to search
      break;
    case '0': a.NullAfterPath = true; break;
    case 'j':
      if (!ParseNumber(value, 1u, MostSearchThreads, a.Threads))
        return "invalid number of threads " + Quoted(text) + " (from 1 to " + std::to_string(MostSearchThreads) + ")";
      break;
    // The three share one range check, and the flag picks the field that takes the number.
    // Negative numbers are refused, so a given value can never look like the -1 of ContextFlags.
    case 'A':
    case 'B':
    case 'C': {
      int lines = 0;
      if (!ParseNumber(value, 0, MostContextLines, lines))
        return "invalid number of context lines " + Quoted(text) + " (from 0 to 1000)";
      (flag == 'A' ? context.After : flag == 'B' ? context.Before : context.Both) = lines;
      break;
    }
    case 'c': a.Count = true; break;
    case 'q': a.Quiet = true; break;
    case 'v': a.Request.InvertMatch = true; break;
    case 'P': a.Request.Regex = true; break;
    case 'a': a.Request.EveryByteText = true; break;
    case 'm':
      // The type is named because the two limits are literals of different types, from which it
      // could not be deduced.
      if (!ParseNumber<std::int64_t>(value, 1, INT64_MAX, a.Request.MaxCount))
        return "invalid maximum count " + Quoted(text) + " (a whole number from 1)";
      break;
    case InOrder: o.StringsInOrder = true; break;
    case Or: o.ORedStrings = true; break;
    case DirectOrder: o.DirectOrder = true; break;
    case IgnoreAt: o.IgnoreAt = true; break;
    case GitIgnore: a.Request.GitIgnore = true; break;
    case Data: a.ShowLongest = true; break;
    case CancelOnError: a.CancelOnError = true; break;
    case Verbose: a.Verbose = true; break;
    case BuildIndex:
    case IndexStatus:
    case DropIndex:
      // This refuses a second index flag even when it repeats the first, since there is room for
      // one command and one path.
      if (a.Index != IndexCommand::None) return "give one of --index, --index-status and --drop-index";
      a.Index = flag == BuildIndex ? IndexCommand::Build : flag == DropIndex ? IndexCommand::Drop : IndexCommand::Status;
      // --index-status takes no value, so its text is always empty and must be let through here.
      if (flag != IndexStatus && text.empty()) return "empty PATH (for the current folder, give '.')";
      a.IndexPath = text;
      break;
    case NoIndex: a.Request.UseIndex = false; break;
    case Version: a.Version = true; break;
    case Format:
      // Noted even for "listing", the default, so that ParseArguments can tell a chosen format
      // from none when -0 is given.
      formatGiven = true;
      if (text == "listing") a.Format = OutputFormat::Listing;
      else if (text == "grep") a.Format = OutputFormat::Grep;
      else if (text == "json") a.Format = OutputFormat::Json;
      else return "unknown format " + Quoted(text) + " (listing, grep or json)";
      break;
    case Color:
      // value is null for a bare --color. An optional value must be attached with '=': in "--color
      // always" the second word is an operand. "--color=" gives an empty but non-null value and is
      // refused as unknown.
      if (!value || text == "auto") a.Color = ColorChoice::Auto;
      else if (text == "always") a.Color = ColorChoice::Always;
      else if (text == "never") a.Color = ColorChoice::Never;
      else return "unknown colour choice " + Quoted(text) + " (auto, always or never)";
      break;
    default: break;
  }
  return {};
}

// An empty PATH would search from the root folder; a folder pattern
// without '!' says nothing the search could do.
// The first -g pattern that selects paths below the searched folder
// ("src/*.c"), which only a walk of the subfolders reaches; empty if none.
std::string PathPatternToSelect(const Text& fileText) {
  // Splits and trims as PatternOutsideTheFolder does, but over the joined list of UTF-16 text, so
  // it sees the patterns of all -g flags together.
  std::size_t start = 0;
  while (start <= fileText.size()) {
    const std::size_t end = std::min(fileText.find(u';', start), fileText.size());
    std::u16string_view pattern = std::u16string_view(fileText).substr(start, end - start);
    while (!pattern.empty() && (pattern.front() == u' ' || pattern.front() == u'\t')) pattern.remove_prefix(1);
    while (!pattern.empty() && (pattern.back() == u' ' || pattern.back() == u'\t')) pattern.remove_suffix(1);
    // Patterns with '!' select nothing, and those ending in '/' name folders, which
    // CheckPathsAndPatterns handles by itself; neither is a reason to ask for -r.
    if (!pattern.starts_with(u'!') && !pattern.ends_with(u'/') && IsPathPattern(pattern)) return ToUtf8(pattern);
    start = end + 1;
  }
  return {};
}

// Runs after all flags and operands are read and returns the first problem found, or an empty
// string.
std::string CheckPathsAndPatterns(const std::vector<std::string>& paths, const SearchRequest& request) {
  const Text& fileText = request.FileText;
  for (const std::string& path : paths) {
    if (path.empty()) return "empty PATH (for the current folder, give '.')";
  }
  // This cannot be decided in Apply, because -r may follow the -g it belongs to.
  if (request.FileTextIsList && !request.Options.SearchSubs) {
    const std::string below = PathPatternToSelect(fileText);
    if (!below.empty()) return "pattern " + Quoted(below) + " selects files in subfolders: add -r";
  }
  // The name comes back without its slash, which the message adds again: for "build" it quotes
  // 'build/' and proposes '!build/'.
  const std::string name = ToUtf8(FolderPatternWithoutBang(fileText, request.FileTextIsList));
  if (name.empty()) return {};
  return "folder pattern " + Quoted(name + "/") + " can only leave folders out: write " + Quoted("!" + name + "/");
}

}  // namespace

// Gives one root per path, in the given order and with repeats kept. Only an empty list makes
// stdinReadable count; once a PATH is given, standard input is read only where "-" stands.
std::vector<SearchRoot> ResolveRoots(const std::vector<std::string>& paths, bool stdinReadable) {
  std::vector<SearchRoot> roots;
  if (paths.empty()) {
    roots.push_back(stdinReadable ? SearchRoot{Text(), RootKind::StandardInput} : SearchRoot{Text(), RootKind::Folder});
    return roots;
  }
  for (const std::string& path : paths) {
    // The comparison is with the exact text, so a file that is really named "-" can still be
    // reached as "./-".
    if (path == "-") {
      roots.push_back({Text(), RootKind::StandardInput});
    } else {
      roots.push_back({FromUtf8(path), KindOfOperand(path)});
    }
  }
  return roots;
}

// An explicit always or never wins over both the terminal and NO_COLOR. noColor may be null, and
// an empty value counts as not set.
bool WantsColor(ColorChoice choice, bool stdoutIsTerminal, const char* noColor) {
  if (choice != ColorChoice::Auto) return choice == ColorChoice::Always;
  return stdoutIsTerminal && !(noColor && *noColor);
}

// The window cuts a longer text as it is typed; here a search of other
// strings than those given would pass for an answer.
std::string CheckSearchTextLength(const Text& text) {
  // The count is taken on the joined text in UTF-16 units, so the spaces put between several -e
  // values count too: values of 300 and 200 ASCII characters make 501.
  if (text.size() <= static_cast<std::size_t>(SearchTextLimit)) return {};
  return "STRINGS holds " + std::to_string(text.size()) + " characters; at most " +
         std::to_string(SearchTextLimit) + " are allowed";
}

// A non-empty Error means that the other fields may be only partly filled, so callers have to look
// at it first. getopt_long keeps its position in global variables, so two calls must not run at
// the same time.
ConsoleArguments ParseArguments(const std::vector<std::string>& args) {
  ConsoleArguments a;
  a.Request.UseIndex = true;  // --no-index: every file is read
  // getopt_long takes element 0 for the program's name and starts at 1, so a name is put in front
  // of the arguments.
  std::vector<std::string> storage{"trovask-cli"};
  storage.insert(storage.end(), args.begin(), args.end());
  // The pointers lead into storage, which must be complete before they are taken and must not grow
  // afterwards. getopt_long reorders these pointers, not the strings, so the caller's args stay as
  // they were.
  std::vector<char*> argv;
  for (auto& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  // Counted from storage, because argv has the closing null pointer as one more element.
  const int argc = static_cast<int>(storage.size());

  optind = 0;  // glibc: start afresh, so that the parser can be run again
  opterr = 0;  // the messages are ours, in one line
  bool formatGiven = false;
  ContextFlags context;
  for (;;) {
    // optind is 0 only before the first call, and that call begins at element 1.
    const int before = optind == 0 ? 1 : optind;
    const int flag = getopt_long(argc, argv.data(), ShortFlags, LongFlags, nullptr);
    if (flag == -1) break;
    // getopt_long moves optind on only when it has finished an argument. With "-nZ" as the first
    // argument, 'n' leaves optind at 1, and the refused 'Z' moves it to 2, so 2 - 1 names the
    // argument; in "-Zn" optind stays at 1 and before names it.
    const int refusedAt = optind > before ? optind - 1 : before;
    if (flag == '?') {
      const std::string written = RefusedFlag(argv.data(), refusedAt);
      // A long flag with a non-zero optopt is a known one that was given a value it does not take,
      // such as "--or=x". An unknown letter also sets optopt, but its written form has a single
      // '-', so it is reported as unknown.
      a.Error = optopt != 0 && written.rfind("--", 0) == 0 ? "flag " + Quoted(written) + " takes no value"
                                                           : "unknown flag " + Quoted(written);
      return a;
    }
    if (flag == ':') {
      // BSD's getopt_long (MinGW's) also answers ':' to "--or=x", a value
      // given to a flag that takes none; GNU's answers '?' (above).
      const bool valueGiven = std::strncmp(argv[refusedAt], "--", 2) == 0 && std::strchr(argv[refusedAt], '=');
      a.Error = "flag " + Quoted(RefusedFlag(argv.data(), refusedAt)) + (valueGiven ? " takes no value" : " needs a value");
      return a;
    }
    a.Error = Apply(flag, optarg, a, formatGiven, context);
    if (!a.Error.empty()) return a;
  }
  // Settled after the loop, so that the order of -A, -B and -C does not matter.
  a.Request.ContextAfter = context.After >= 0 ? context.After : context.Both;
  a.Request.ContextBefore = context.Before >= 0 ? context.Before : context.Both;
  // This replaces the number of an -m, wherever it stood.
  if (a.Quiet) a.Request.MaxCount = 1;  // the first match settles the answer
  // Leaves before the operands are counted, so that --help alone is no usage error. A wrong flag
  // anywhere on the line has already been reported by then.
  if (a.Help || a.Version) return a;
  // Waits for the end of the loop because --format may follow -0. Without a format -0 chooses
  // grep; with listing or json given, it is an error.
  if (a.NullAfterPath) {
    if (!formatGiven) a.Format = OutputFormat::Grep;
    if (a.Format != OutputFormat::Grep) {
      a.Error = "flag '--null' goes with --format=grep only";
      return a;
    }
  }
  // After the last flag optind is the index of the first operand. For "-i src *.c foo" argc is 5
  // and optind is 2, which leaves three operands.
  const int operands = argc - optind;
  // An index command needs neither FILE nor STRINGS, so it returns before the checks that a search
  // has to pass.
  if (a.Index != IndexCommand::None) {
    if (operands != 0) a.Error = "the index flags take no other operands";
    return a;
  }
  // getopt_long has moved the operands behind the flags in argv.
  if (a.PathsGiven) {
    // The range stops at argc and so leaves out the closing null pointer. With no operand Paths
    // stays empty, the case in which ResolveRoots chooses standard input or a folder.
    a.Paths.assign(argv.begin() + optind, argv.begin() + argc);
    if (a.Request.FileText.empty()) a.Request.FileText.push_back(u'*');  // every name
  } else if (!a.Request.FileText.empty()) {
    a.Error = "flag '--glob' goes with --strings (-e) only";
    return a;
  } else if (operands != 3) {
    a.Error = "expected PATH FILE STRINGS, got " + std::to_string(operands) +
              (operands == 1 ? " argument" : " arguments");
    return a;
  } else {
    // The folder is stored in Paths as well as in PathText, so that the checks below serve both
    // forms of the command.
    a.Paths = {argv[optind]};
    a.Request.PathText = FromUtf8(argv[optind]);
    a.Request.FileText = FromUtf8(argv[optind + 1]);
    a.Request.SearchText = FromUtf8(argv[optind + 2]);
  }
  a.Error = CheckPathsAndPatterns(a.Paths, a.Request);
  if (!a.Error.empty()) return a;
  // The length can be judged only here, where SearchText is complete whether it came from several
  // -e or from the third operand. An empty result leaves Error empty, which means success.
  a.Error = CheckSearchTextLength(a.Request.SearchText);
  return a;
}

}  // namespace trovask
