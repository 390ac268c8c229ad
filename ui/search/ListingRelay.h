// The sink that the engine's thread talks to. It decides, once and there,
// everything about a listed text that the window relies on: the cut to the
// listing limit (the engine's CutToListingLimit), the file the line leads
// to, whether the pane can take it (TListingBudget), and where the line's
// hits are in the shown text (HitsIn, found in the part of the line's bytes
// that can show). When the pane cannot take a text, the engine learns of the
// failure at once, as it would from a window on its own thread. What it
// decided goes to the window in batches (TListingBatch) that the pane takes
// whole: texts of at most 308 characters, their files and their hits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/api/ResultSink.h"
#include "engine/api/SearchState.h"
#include "engine/match/Submatches.h"
#include "ui/pane/ListingBudget.h"
#include "ui/search/ListingBatch.h"

// What one thread writes often is kept this far from what others read.
inline constexpr std::size_t CacheLineBytes = 64;

// Where the relay's batches go: to the GUI thread, or straight to a window.
class THandOver {
 public:
  virtual ~THandOver() = default;
  // Hands over what the batch holds; the batch is left empty, to be filled again.
  virtual void Post(TListingBatch& batch) = 0;
  // Asks the window, once what was posted before is in the pane, and waits for the answer.
  virtual trovask::DialogAnswer Ask(const trovask::Text& message, const trovask::Text& caption) = 0;
  // Whether the user asked to stop; any of the engine's threads may ask.
  virtual bool StopAsked() const = 0;
  // The run's counts so far, after each file.
  virtual void Counted(const trovask::SearchCounts& counts) { static_cast<void>(counts); }
};

class TListingRelay : public trovask::ResultSink {
 public:
  // state: the engine's; budget: the pane as the run finds it; hits: the
  // run's strings and options.
  TListingRelay(trovask::SearchState& state, TListingBudget budget, const trovask::SubmatchFinder& hits,
                THandOver& handOver)
      : state_(state), hits_(std::make_shared<const trovask::SubmatchFinder>(hits)), handOver_(handOver),
        budget_(budget) {}

  void AddResultLine(trovask::Text& text) override { List(nullptr, text); }
  void AddListed(const trovask::Fact& fact, trovask::Text& text) override;
  // A matching line of ASCII bytes crosses as those bytes: its text is not made.
  void AddListedLine(const trovask::Fact& fact, std::string_view prefix) override;
  void SetStatusText(const trovask::Text& text) override { held_.SetStatus(text); }
  void SetProgressState(trovask::ProgressState progress) override { held_.SetProgress(progress); }
  // The pane keeps every listed line's number, to open a file at that line.
  bool NeedsLineNumbers() const override { return true; }
  // The window paints and takes input on its own thread meanwhile.
  void BetweenReads() override { HandOver(); }
  void PumpEvents() override;
  bool StopAsked() const override { return handOver_.StopAsked(); }
  void CountsSoFar(const trovask::SearchCounts& counts) override { handOver_.Counted(counts); }
  trovask::DialogAnswer AskOkCancel(const trovask::Text& message, const trovask::Text& caption) override;

  // Hands over what is held; the end of the run calls it too.
  void HandOver();

 private:
  void List(const trovask::Fact* fact, trovask::Text& text);
  // taken: whether the pane's budget took the line; when not, the pane starts over with its notice.
  bool Fits(bool taken);
  LineSource SourceOf(const trovask::Fact& fact);
  // A matching line that is not plain: its hits found here.
  void ListMatch(std::string_view bytes, std::u16string_view shown, qsizetype listedLength, const LineSource& source);
  // A batch goes once it holds so many lines or bytes.
  void Counted();

  trovask::SearchState& state_;
  // The run's strings and options: the hits are found here, and a plain
  // line's in the pane, when they are asked for.
  const std::shared_ptr<const trovask::SubmatchFinder> hits_;
  THandOver& handOver_;
  // What the engine's thread writes at every line starts a cache line of its
  // own: every engine thread asks StopAsked through this object's first one.
  alignas(CacheLineBytes) TListingBudget budget_;
  TListingBatch held_;  // not yet handed over
  std::vector<HitRange> lineHits_;  // the hits of the line being listed, its memory kept
  std::vector<trovask::Submatch> found_;  // the occurrences behind them, likewise
  trovask::Text lineText_;  // the text of a line that is not plain, its room kept
  // The file of the facts last seen, its number and its path as shown.
  std::string filePath_;
  QString fileText_;
  std::uint32_t file_ = 0;
};
