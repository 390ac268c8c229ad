// trovask-cli --index PATH, --index-status and --drop-index PATH.
#pragma once

#include "cli/Arguments.h"

namespace trovask {

// Carries out the index command of the arguments; returns the exit status
// (0 done, 2 failed, with a line on stderr).
int RunIndexCommand(const ConsoleArguments& args);

// After a search: the notes of indexes that could not be read, and with
// --verbose how many files the index let the search leave unread.
void ReportIndexUse(const IndexUse& use, bool verbose);

}  // namespace trovask
