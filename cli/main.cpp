// trovask-cli: searches from the terminal with the program's own engine.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/Arguments.h"
#include "cli/ConsoleSink.h"
#include "engine/PosixFileSystem.h"
#include "engine/SearchRun.h"

int main(int argc, char** argv) {
  using namespace trovask;
  const ConsoleArguments args = ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
  if (!args.Error.empty()) {
    std::fprintf(stderr, "trovask-cli: %s\n\n%s", args.Error.c_str(), ConsoleUsage);
    return 2;
  }
  if (args.Help) {
    std::fputs(ConsoleUsage, stdout);
    return 0;
  }
  if (args.Version) {
    std::puts("trovask-cli 5.0.3.0");
    return 0;
  }

  static char outBuffer[1 << 16];
  std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);
  InstallInterruptHandler();

  SearchState state;
  state.ShowLongest = args.ShowLongest;
  ConsoleSink sink(state, stdout, stderr, args.CancelOnError, args.Verbose);
  PosixFileSystem files;
  // Output sent to a file in the searched tree would be read back and listed
  // again, for ever: that file is left out of the search.
  struct stat out {};
  if (::fstat(STDOUT_FILENO, &out) == 0 && S_ISREG(out.st_mode)) files.LeaveOut(out.st_dev, out.st_ino);
  const Text status = RunSearch(args.Request, state, sink, files);
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", ToUtf8(status).c_str());

  if (sink.ErrorShown()) return 2;
  return state.MatchingLines > 0 ? 0 : 1;
}
