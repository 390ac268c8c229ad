// The listing: every rule of how the window's pane and the console's listing
// format show a search, from the search's events to the listing's
// operations (ResultSink). Headings (upper-cased where names ignore case), "00016: " prefixes, the cut
// at the listing limit, error lines and their questions, the summary, the
// warning blocks and the closing rule all live here; the counters and flags
// of SearchState are kept here for the caller.
#pragma once

#include "engine/api/ResultSink.h"
#include "engine/api/SearchEvents.h"
#include "engine/api/SearchRequest.h"
#include "engine/api/SearchState.h"
#include "engine/print/ListingTexts.h"

namespace trovask {

class ListingPrinter : public SearchSink {
 public:
  ListingPrinter(ResultSink& sink, SearchState& state, const SearchOptions& options);

  Verdict FolderShown(const EventPath& folder) override;
  Verdict Pulse() override;
  Verdict FileBegins(const EventPath& file) override;
  Verdict Piece(const EventPath& file, const LinePiece& piece) override;
  Verdict ContextBreak(const EventPath& file) override;
  Verdict FileEnds(const EventPath& file, std::int64_t matches) override;
  Verdict FileFailed(const EventPath& file, const FileError& error) override;
  Verdict LineUndecided(const EventPath& file, std::int64_t lineNumber) override;
  void FileCut(const EventPath& file) override { warnings_.FileCut(file); }
  void FileSearched(const RunTotals& soFar) override;
  Verdict NoFileFound(const EventPath& path) override;
  Verdict FolderFailed(const EventPath& folder, int error) override;
  void RunEnds(const RunTotals& totals) override;

  void BetweenReads() override { sink_.BetweenReads(); }
  bool StopAsked() const override { return sink_.StopAsked(); }
  bool NeedsLineNumbers() const override { return sink_.NeedsLineNumbers(); }
  // The exact longest line is measured only when it is shown.
  bool NeedsExactLongest() const override { return state_.ShowLongest; }

  // After RunEnds: the run's final status text.
  const Text& StatusText() const { return status_; }

 private:
  // After a listed text: whether the listing took it.
  Verdict Listed() const { return state_.OutputFailed ? Verdict::Stop : Verdict::GoOn; }
  // After the window's events or a question: whether the user stopped too.
  Verdict Asked() const { return state_.StopRequested ? Verdict::Stop : Listed(); }
  // Lists a failure, shows it as the listing may have cut it, and lets the
  // user stop the search (Cancel).
  Verdict ListAndAsk(const Fact& fact, Text message, const Text& caption);
  void AddLine(FactKind kind, Text text);
  void AddWarningBlock(const RunWarning& warning);
  Text Summary() const;
  Text FinalStatus(const Text& summary) const;

  ResultSink& sink_;
  SearchState& state_;
  const SearchOptions options_;
  WarningTally warnings_;
  Text status_;
};

}  // namespace trovask
