// The command line of trovask-cli: flags, each one search option, then the
// three texts PATH FILE STRINGS. No option rule of the window applies.
#pragma once

#include <string>
#include <vector>

#include "engine/SearchRequest.h"

namespace trovask {

struct ConsoleArguments {
  SearchRequest Request;
  bool ShowLongest = false;
  bool CancelOnError = false;
  bool Verbose = false;
  bool Help = false;
  bool Version = false;
  std::string Error;  // not empty: a usage error
};

ConsoleArguments ParseArguments(const std::vector<std::string>& args);

extern const char* const ConsoleUsage;

}  // namespace trovask
