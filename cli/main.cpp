// trovask-cli: searches from the terminal with the program's own engine.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cli/Arguments.h"
#include "cli/ConsolePrinter.h"
#include "cli/ConsoleSink.h"
#include "cli/ConsoleSystem.h"
#include "cli/IndexCommands.h"
#include "cli/GrepPrinter.h"
#include "cli/Interrupt.h"
#include "cli/JsonPrinter.h"
#include "engine/match/SearchTerms.h"
#include "engine/print/ListingTexts.h"
#include "engine/run/SearchRun.h"
#include "engine/threads/ThreadLimit.h"
#include "TrovaskVersion.h"

namespace {

using namespace trovask;

constexpr int ExitMatched = 0, ExitNoMatch = 1, ExitTrouble = 2;
constexpr int ExitBySignal = 128;  // plus the signal's number: 130 for Ctrl-C

std::unique_ptr<ConsolePrinter> MakePrinter(const ConsoleArguments& args, ConsoleStreams& streams) {
  const ConsoleChoices choices{args.CancelOnError, args.Verbose, args.Count};
  if (args.Quiet) return std::make_unique<QuietPrinter>(streams, choices);
  if (args.Format == OutputFormat::Json) return std::make_unique<JsonPrinter>(streams, choices, args.Request);
  const bool color = WantsColor(args.Color, StdoutShowsColor(), std::getenv("NO_COLOR"));
  return std::make_unique<GrepPrinter>(streams, choices, args.Request,
                                       GrepChoices{args.NullAfterPath, color, args.Count});
}

// How a search ended, as the exit status tells it.
struct Ended {
  std::int64_t MatchingLines = 0;
  bool Stopped = false;  // by the user, or at an error (--cancel-on-error)
  bool ErrorShown = false;
};

// The window's listing, line by line, with the final status text on stderr.
Ended List(const ConsoleArguments& args, const SearchRequest& request, ConsoleStreams& streams, Output& err,
           FileSystem& files) {
  SearchState state;
  state.ShowLongest = args.ShowLongest;
  ConsoleSink sink(state, streams,
                   ConsoleChoices{args.CancelOnError, args.Verbose, args.Count, StdoutIsTerminal()});
  const Text status = RunSearch(request, state, sink, files);
  streams.Finish();
  // The final status text stays stderr's last line.
  if (request.IndexReport) {
    err.Flush();
    ReportIndexUse(*request.IndexReport, args.Verbose);
  }
  err.Write(ToUtf8(status) + "\n");
  err.Flush();
  return {state.MatchingLines, state.StopRequested, sink.ErrorShown()};
}

// A stop that ended a write to stdout left the printer's summary unwritten:
// it goes to stderr, as the listing's status text does.
Ended Print(const ConsoleArguments& args, const SearchRequest& request, ConsoleStreams& streams, Output& err,
            FileSystem& files) {
  const auto printer = MakePrinter(args, streams);
  const RunTotals totals = trovask::Search(request, *printer, files);
  if (streams.Cancelled()) {
    err.Write(ToUtf8(SummaryText(totals.MatchingLines, totals.MatchingFiles, true)) + "\n");
    err.Flush();
  }
  return {totals.MatchingLines, totals.Interrupted || printer->Cancelled(), printer->ErrorShown()};
}

// With --verbose: the search runs on fewer threads than asked (or than
// cores) because the limit on open files leaves no room for more.
void NoteFewerThreads(unsigned requested, Output& err) {
  const unsigned asked = ThreadsAsked(requested);
  const unsigned threads = SearchThreadCount(requested);
  if (threads >= asked) return;
  err.Write("trovask-cli: " + std::to_string(threads) + (threads == 1 ? " thread" : " threads") +
            " instead of " + std::to_string(asked) + ": the limit on open files leaves room for no more\n");
  err.Flush();
}

int SearchAsAsked(const ConsoleArguments& args) {
  Output out(STDOUT_FILENO, 1 << 16, StdoutIsTerminal());
  Output err(STDERR_FILENO, 1 << 12);
  InstallInterruptHandler();
  if (args.Verbose) NoteFewerThreads(args.Threads, err);

  ConsoleStreams streams(out, err);
  const auto searched = OpenSearchedFiles();
  FileSystem& files = searched->Files();
  SearchRequest request = args.Request;
  request.Threads = args.Threads;  // 0: one per core
  IndexUse indexUse;
  request.IndexReport = &indexUse;
  if (args.PathsGiven) request.Roots = ResolveRoots(args.Paths, StandardInputIsReadable());
  const bool listing = args.Format == OutputFormat::Listing && !args.Quiet;
  const Ended ended = listing ? List(args, request, streams, err, files) : Print(args, request, streams, err, files);

  if (!streams.Finish() && !streams.Cancelled()) return ExitTrouble;
  if (!listing) ReportIndexUse(indexUse, args.Verbose);
  if (InterruptingSignal() != 0 && ended.Stopped) return ExitBySignal + InterruptingSignal();
  if (args.Quiet && ended.MatchingLines > 0) return ExitMatched;  // the first match settles it
  if (ended.ErrorShown) return ExitTrouble;
  return ended.MatchingLines > 0 ? ExitMatched : ExitNoMatch;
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
  PrepareStandardStreams();
  const ConsoleArguments args = ParseArguments(CommandLineArguments(argc, argv));
  if (!args.Error.empty()) {
    std::fprintf(stderr, "trovask-cli: %s\nTry 'trovask-cli --help'.\n", args.Error.c_str());
    return ExitTrouble;
  }
  if (args.Help) return PrintText(ConsoleUsage);
  if (args.Version) return PrintText("trovask-cli " TROVASK_VERSION "\n");
  if (args.Index != IndexCommand::None) return RunIndexCommand(args, OpenSearchedFiles()->Files());
  // A pattern that does not compile ends the tool before any search.
  SearchTerms terms;
  if (const auto error = MakeSearchTerms(args.Request, terms)) {
    std::fprintf(stderr, "trovask-cli: %s\n", ToUtf8(PatternErrorText(*error)).c_str());
    return ExitTrouble;
  }
  return SearchAsAsked(args);
}
