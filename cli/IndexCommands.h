// trovask-cli --index PATH, --index-status and --drop-index PATH.
#pragma once

#include "cli/Arguments.h"
#include "engine/file/FileSystem.h"

namespace trovask {

// Carries out the index command of the arguments; returns the exit status
// (0 done, 2 failed, with a line on stderr).
// Files are read through `files`, as a search reads them.
int RunIndexCommand(const ConsoleArguments& args, FileSystem& files);

// After a search: the notes of indexes that could not be read, and with
// --verbose how many files the index let the search leave unread.
void ReportIndexUse(const IndexUse& use, bool verbose);

}  // namespace trovask
