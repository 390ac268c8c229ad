// What trovask-cli asks of the system it runs on, beside the engine's file
// system: its arguments, its streams, the kind of a PATH operand and the
// file system to search. cli/posix/ and cli/windows/ implement it; the
// build takes the one of the system built for.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/api/SearchRequest.h"
#include "engine/file/FileSystem.h"

namespace trovask {

// The arguments after the program's name, as UTF-8 (on Windows, from the
// wide command line).
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Readies the standard streams: on Windows, bytes as they are (no CR before
// LF) and the console's colours where it has them. Before any output.
void PrepareStandardStreams();

// Whether stdout is a terminal (a console), where the listing marks control
// characters and output is line-buffered.
bool StdoutIsTerminal();
// Whether colour sequences show on stdout: a terminal that draws them.
bool StdoutShowsColor();

// A pipe, a socket or a file on standard input is there to be searched; a
// terminal is not.
bool StandardInputIsReadable();

// A PATH operand: a named pipe (read as standard input is), a file, or a
// folder (also one that does not exist, which the search reports).
RootKind KindOfOperand(const std::string& path);

// The file system a search reads, with the file that stdout writes into
// left out of it.
class SearchedFiles {
 public:
  virtual ~SearchedFiles() = default;
  virtual FileSystem& Files() = 0;
};
std::unique_ptr<SearchedFiles> OpenSearchedFiles();

}  // namespace trovask
