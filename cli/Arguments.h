// The command line of trovask-cli, parsed the getopt_long way: flags, each a
// search or output option, then either the three texts PATH FILE STRINGS or,
// when the strings come with -e, any number of PATHs. No option rule of the
// window applies.
#pragma once

#include <string>
#include <vector>

#include "engine/api/SearchRequest.h"

namespace trovask {

enum class OutputFormat { Listing, Grep, Json };
enum class ColorChoice { Auto, Always, Never };
// --index PATH, --index-status, --drop-index PATH: the index instead of a search.
enum class IndexCommand { None, Build, Status, Drop };

struct ConsoleArguments {
  SearchRequest Request;
  OutputFormat Format = OutputFormat::Listing;
  ColorChoice Color = ColorChoice::Auto;
  bool NullAfterPath = false;  // -0: a NUL after each path instead of ':' or LF
  unsigned Threads = 0;        // -j: searching threads; 0 is one per core
  bool ShowLongest = false;
  bool CancelOnError = false;
  bool Count = false;  // -c: a count per file instead of the lines
  bool Quiet = false;  // -q: nothing on stdout; the run ends at the first match
  bool Verbose = false;
  IndexCommand Index = IndexCommand::None;
  std::string IndexPath;  // the tree of --index or --drop-index
  bool Help = false;
  bool Version = false;
  // With -e: the PATH operands as given, in order ("-" is standard input);
  // none given: standard input when it is a pipe or a file, else the
  // current folder (see ResolveRoots). Without -e: unused.
  bool PathsGiven = false;  // -e was given: every operand is a PATH
  std::vector<std::string> Paths;
  std::string Error;        // not empty: a usage error, one line
};

ConsoleArguments ParseArguments(const std::vector<std::string>& args);

// What each PATH operand is: "-" standard input, a folder, or any other
// existing name a file; a name that cannot be looked at is a folder, which
// the search then reports as missing. No operand: standard input when
// stdinReadable (a pipe or a file), else the current folder, shown without
// a "./" before its names (a root with an empty path).
std::vector<SearchRoot> ResolveRoots(const std::vector<std::string>& paths, bool stdinReadable);

// A usage error for STRINGS longer than SearchTextLimit characters (16-bit
// units, as the window's box counts them); empty when it is not.
std::string CheckSearchTextLength(const Text& text);

// Whether to colour: always, never, or with auto only on a terminal and while
// NO_COLOR is unset or empty (noColor: its value, or nullptr).
bool WantsColor(ColorChoice choice, bool stdoutIsTerminal, const char* noColor);

extern const char* const ConsoleUsage;

}  // namespace trovask
