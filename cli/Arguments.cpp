#include "cli/Arguments.h"

#include <utility>

namespace trovask {

const char* const ConsoleUsage =
    "Usage: trovask-cli [flags] PATH FILE STRINGS\n"
    "Searches the files of folder PATH whose names match FILE (a name or a\n"
    "wildcard pattern with * and ?) for the space-separated STRINGS, line by line.\n"
    "\n"
    "  -i, --ignore-case     ignore the case of the letters a-z\n"
    "  -n, --line-numbers    list line numbers\n"
    "  -r, --subfolders      search all subfolders too\n"
    "      --in-order        the strings must stand in the given order\n"
    "      --or              any one of the strings is enough\n"
    "  -w, --whole-words     whole words only\n"
    "  -l, --names-only      list file names only\n"
    "      --direct-order    with --in-order: the strings follow each other directly\n"
    "      --ignore-at       skip folders whose path holds '@'\n"
    "      --data            end with the longest line's length as the status\n"
    "      --cancel-on-error answer Cancel to every error (stops the search)\n"
    "      --verbose         write every status text to stderr\n"
    "  -h, --help            show this help\n"
    "      --version         show the version\n"
    "\n"
    "Exit status: 0 when a line matched, 1 when none did, 2 on a usage error or\n"
    "when any error was reported.\n";

namespace {

bool* FlagFor(const std::string& arg, ConsoleArguments& a) {
  SearchOptions& o = a.Request.Options;
  const std::pair<const char*, bool*> table[] = {
      {"--ignore-case", &o.IgnoreCase},   {"-i", &o.IgnoreCase},
      {"--line-numbers", &o.LineNumbers}, {"-n", &o.LineNumbers},
      {"--subfolders", &o.SearchSubs},    {"-r", &o.SearchSubs},
      {"--in-order", &o.StringsInOrder},  {"--or", &o.ORedStrings},
      {"--whole-words", &o.WholeWord},    {"-w", &o.WholeWord},
      {"--names-only", &o.FileNameOnly},  {"-l", &o.FileNameOnly},
      {"--direct-order", &o.DirectOrder}, {"--ignore-at", &o.IgnoreAt},
      {"--data", &a.ShowLongest},         {"--cancel-on-error", &a.CancelOnError},
      {"--verbose", &a.Verbose},          {"--help", &a.Help},
      {"-h", &a.Help},                    {"--version", &a.Version},
  };
  for (const auto& [name, flag] : table) {
    if (arg == name) return flag;
  }
  return nullptr;
}

}  // namespace

ConsoleArguments ParseArguments(const std::vector<std::string>& args) {
  ConsoleArguments a;
  std::vector<std::string> texts;
  bool flagsEnded = false;
  for (const auto& arg : args) {
    if (!flagsEnded && arg == "--") {
      flagsEnded = true;
    } else if (!flagsEnded && arg.size() > 1 && arg[0] == '-') {
      bool* flag = FlagFor(arg, a);
      if (!flag) {
        a.Error = "unknown flag: " + arg;
        return a;
      }
      *flag = true;
    } else {
      texts.push_back(arg);
    }
  }
  if (a.Help || a.Version) return a;
  if (texts.size() != 3) {
    a.Error = "expected PATH FILE STRINGS, got " + std::to_string(texts.size()) + " argument(s)";
    return a;
  }
  a.Request.PathText = FromUtf8(texts[0]);
  a.Request.FileText = FromUtf8(texts[1]);
  a.Request.SearchText = FromUtf8(texts[2]);
  return a;
}

}  // namespace trovask
