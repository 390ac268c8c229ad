// What the console's printers of events (grep-like lines, JSON, -q) share:
// stdout and stderr, the user's Ctrl-C, -v's status texts, and errors
// reported on stderr as "trovask-cli: PATH: REASON", each ending the search
// with --cancel-on-error.
#pragma once

#include <string>

#include "cli/ConsoleStreams.h"
#include "engine/api/SearchEvents.h"
#include "engine/text/Text.h"

namespace trovask {

// An error's message as one line, without its final line feed.
std::string WholeMessage(const Text& message);

class ConsolePrinter : public SearchSink {
 public:
  ConsolePrinter(ConsoleStreams& streams, ConsoleChoices choices) : streams_(streams), choices_(choices) {}

  Verdict FolderShown(const EventPath& folder) override;
  Verdict Pulse() override { return StopAsked() ? Verdict::Stop : Verdict::GoOn; }
  Verdict FileFailed(const EventPath& file, const FileError& error) override;
  Verdict LineUndecided(const EventPath& file, std::int64_t lineNumber) override;
  Verdict NoFileFound(const EventPath& path) override;
  Verdict FolderFailed(const EventPath& folder, int error) override;
  bool StopAsked() const override;

  bool ErrorShown() const { return errorShown_; }
  // The user's choice ended the search at an error.
  bool Cancelled() const { return cancelled_; }

 protected:
  // Reports the error on stdout (PrintError) and stderr; Stop with --cancel-on-error.
  Verdict ReportError(const EventPath& path, int error, const Text& message);
  // The error as the printer's own output shows it; by default nothing.
  virtual void PrintError(const EventPath& path, int error, const Text& message) {
    static_cast<void>(path), static_cast<void>(error), static_cast<void>(message);
  }
  // An error that is only counted, not reported.
  Verdict CountError();
  Verdict Written() const { return streams_.Failed() ? Verdict::Stop : Verdict::GoOn; }

  ConsoleStreams& streams_;
  const ConsoleChoices choices_;

 private:
  bool errorShown_ = false;
  bool cancelled_ = false;
};

// -q: nothing on stdout, errors on stderr, and the search ended at the first match.
class QuietPrinter : public ConsolePrinter {
 public:
  using ConsolePrinter::ConsolePrinter;

  // The first match settles the answer (with File Names Only, the first
  // matching file).
  Verdict FileBegins(const EventPath&) override { return Verdict::GoOn; }
  Verdict Piece(const EventPath&, const LinePiece& piece) override {
    return piece.Kind == PieceKind::Match ? Verdict::Stop : Verdict::GoOn;
  }
  Verdict ContextBreak(const EventPath&) override { return Verdict::GoOn; }
  Verdict FileEnds(const EventPath&, std::int64_t) override { return Verdict::Stop; }
  // A folder that cannot be searched only sets the exit status.
  Verdict FolderFailed(const EventPath&, int) override { return CountError(); }
  void RunEnds(const RunTotals&) override {}
  std::int64_t MostMatchesPerFile() const override { return 1; }
};

}  // namespace trovask
