// trovask-cli: searches from the terminal with the program's own engine.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cli/Arguments.h"
#include "cli/ConsoleSink.h"
#include "cli/GrepSink.h"
#include "cli/JsonSink.h"
#include "engine/posix/HintedFileSystem.h"
#include "engine/posix/PosixFileSystem.h"
#include "engine/run/SearchRun.h"
#include "TrovaskVersion.h"

namespace {

using namespace trovask;

constexpr int ExitMatched = 0, ExitNoMatch = 1, ExitTrouble = 2;
constexpr int ExitBySignal = 128;  // plus the signal's number: 130 for Ctrl-C

std::unique_ptr<ConsoleSink> MakeSink(const ConsoleArguments& args, SearchState& state, Output& out,
                                      Output& err) {
  const ConsoleChoices choices{args.CancelOnError, args.Verbose, args.Count};
  if (args.Quiet) return std::make_unique<QuietSink>(state, out, err, choices);
  switch (args.Format) {
    case OutputFormat::Grep: {
      const bool color = WantsColor(args.Color, ::isatty(STDOUT_FILENO), std::getenv("NO_COLOR"));
      return std::make_unique<GrepSink>(state, out, err, choices, args.Request,
                                        GrepChoices{args.NullAfterPath, color, args.Count});
    }
    case OutputFormat::Json:
      return std::make_unique<JsonSink>(state, out, err, choices, args.Request);
    case OutputFormat::Listing:
      break;
  }
  return std::make_unique<ConsoleSink>(state, out, err, choices);
}

// A pipe or a file on standard input is there to be searched; a terminal is not.
bool StandardInputIsReadable() {
  struct stat info {};
  return ::fstat(STDIN_FILENO, &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISREG(info.st_mode));
}

int Search(const ConsoleArguments& args) {
  Output out(STDOUT_FILENO, 1 << 16, ::isatty(STDOUT_FILENO));
  Output err(STDERR_FILENO, 1 << 12);
  if (args.StringsCut) {
    err.Write("trovask-cli: the search strings were cut to 500 characters\n");
    err.Flush();
  }
  InstallInterruptHandler();

  SearchState state;
  // The JSON summary reports the longest line, so it is measured exactly there
  // (its status text, the only other thing ShowLongest changes, is not printed).
  state.ShowLongest = args.ShowLongest || args.Format == OutputFormat::Json;
  const auto sink = MakeSink(args, state, out, err);
  PosixFileSystem posix;
  // Output sent to a file in the searched tree would be read back and listed
  // again: that file is left out of the search.
  struct stat stdoutInfo {};
  if (::fstat(STDOUT_FILENO, &stdoutInfo) == 0 && S_ISREG(stdoutInfo.st_mode))
    posix.LeaveOut(stdoutInfo.st_dev, stdoutInfo.st_ino);
  HintedFileSystem files(posix);
  SearchRequest request = args.Request;
  request.Threads = args.Threads;  // 0: one per core
  if (args.PathsGiven) request.Roots = ResolveRoots(args.Paths, StandardInputIsReadable());
  const Text status = RunSearch(request, state, *sink, files);
  const bool written = sink->Finish();
  if (args.Format == OutputFormat::Listing && !args.Quiet) {
    err.Write(ToUtf8(status) + "\n");
    err.Flush();
  }

  if (!written) return ExitTrouble;
  if (InterruptingSignal() != 0 && state.StopRequested) return ExitBySignal + InterruptingSignal();
  if (args.Quiet && state.MatchingLines > 0) return ExitMatched;  // the first match settles it
  if (sink->ErrorShown()) return ExitTrouble;
  return state.MatchingLines > 0 ? ExitMatched : ExitNoMatch;
}

// --help and --version: a failed write is reported as the search reports one.
int PrintText(std::string_view text) {
  Output out(STDOUT_FILENO, 0);
  out.Write(text);
  if (out.Flush()) return 0;
  Output err(STDERR_FILENO, 0);
  err.Write(WriteErrorText(out.Error()));
  return ExitTrouble;
}

}  // namespace

int main(int argc, char** argv) {
  const ConsoleArguments args = ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
  if (!args.Error.empty()) {
    std::fprintf(stderr, "trovask-cli: %s\nTry 'trovask-cli --help'.\n", args.Error.c_str());
    return ExitTrouble;
  }
  if (args.Help) return PrintText(ConsoleUsage);
  if (args.Version) return PrintText("trovask-cli " TROVASK_VERSION "\n");
  return Search(args);
}
