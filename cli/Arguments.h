// The command line of trovask-cli, parsed the getopt_long way: flags, each a
// search or output option, then the three texts PATH FILE STRINGS. No option
// rule of the window applies.
#pragma once

#include <string>
#include <vector>

#include "engine/SearchRequest.h"

namespace trovask {

enum class OutputFormat { Listing, Grep, Json };
enum class ColorChoice { Auto, Always, Never };

struct ConsoleArguments {
  SearchRequest Request;
  OutputFormat Format = OutputFormat::Listing;
  ColorChoice Color = ColorChoice::Auto;
  bool NullAfterPath = false;  // -0: a NUL after each path instead of ':' or LF
  unsigned Threads = 0;        // -j: worker threads; 0 is one per core
  bool ShowLongest = false;
  bool CancelOnError = false;
  bool Count = false;  // -c: a count per file instead of the lines
  bool Quiet = false;  // -q: nothing on stdout; the run ends at the first match
  bool Verbose = false;
  bool Help = false;
  bool Version = false;
  bool StringsCut = false;  // STRINGS was longer than SearchTextLimit and was cut
  std::string Error;        // not empty: a usage error, one line
};

ConsoleArguments ParseArguments(const std::vector<std::string>& args);

// Cuts the text to its first SearchTextLimit characters, never between the
// two halves of a surrogate pair; true when it cut.
bool CutSearchText(Text& text);

// Whether to colour: always, never, or with auto only on a terminal and while
// NO_COLOR is unset or empty (noColor: its value, or nullptr).
bool WantsColor(ColorChoice choice, bool stdoutIsTerminal, const char* noColor);

extern const char* const ConsoleUsage;

}  // namespace trovask
