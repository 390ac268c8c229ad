// Runs one search on a thread of its own while the window's event loop goes
// on, so that the window paints, takes Stop and stays responsive even while
// one huge file is read. Start returns at once; Finished tells that the run
// has ended and all it listed is in the pane.
//
// What the relay (TListingRelay) decided to list on the engine's thread
// reaches the window through one bounded queue (TBatchQueue), as batches
// that the pane takes whole, in their order; the GUI thread takes them a
// slice of a few milliseconds at a time, so that the window never stops
// painting. A question blocks the engine's thread until the GUI thread has
// shown the box and answered. Stop is a flag the engine's threads read
// before each file, between reads and before each listed line (StopAsked),
// so it ends the run within one read; the window never waits for the
// engine's thread, but when it is destroyed during a run.
#pragma once

#include <QObject>
#include <atomic>
#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "engine/api/SearchRequest.h"
#include "engine/api/SearchState.h"
#include "engine/file/FileSystem.h"
#include "engine/match/Submatches.h"
#include "ui/pane/ListingBudget.h"
#include "ui/search/BatchQueue.h"
#include "ui/search/ListingBatch.h"
#include "ui/search/ListingRelay.h"

class QTimer;
class TWindowSink;

class TSearchThread : public QObject, private THandOver {
  Q_OBJECT

 public:
  // The window's sink and state; both live on the GUI thread. queueBytes:
  // how much the queue to the window holds before the engine's thread waits.
  TSearchThread(TWindowSink& window, trovask::SearchState& state, QObject* parent = nullptr,
                std::size_t queueBytes = TBatchQueue::DefaultBytes);
  // A run still going is stopped, and its thread joined.
  ~TSearchThread() override;

  // Starts the search and returns. budget: the pane as the run finds it;
  // hits: the run's strings and options, for highlighting. files is used
  // until Finished.
  void Start(trovask::SearchRequest request, trovask::FileSystem& files, TListingBudget budget,
             trovask::SubmatchFinder hits);
  // The GUI thread: passes the window's Stop on to the engine's thread at once.
  void TakeStopFromWindow();
  // Whether the engine's thread waits for the window: for room in the queue, or for an answer.
  bool EngineWaits() const { return queue_.EngineWaits(); }

  // Any time: the run's counts as far as the engine has come (after
  // Finished: its totals).
  trovask::SearchCounts Counts() const;

  // After Finished: the final status text, and what the run threw, if anything.
  const trovask::Text& StatusText() const { return status_; }
  std::exception_ptr Failure() const { return failure_; }

 signals:
  // The run has ended; the window's state holds its counters and flags.
  void Finished();

 private:
  // The engine's thread.
  void Post(TListingBatch& batch) override { queue_.Push(batch); }
  trovask::DialogAnswer Ask(const trovask::Text& message, const trovask::Text& caption) override {
    return queue_.Ask(message, caption);
  }
  bool StopAsked() const override { return stopAsked_; }
  void Counted(const trovask::SearchCounts& counts) override;
  void RunOnEngineThread(const trovask::SearchRequest& request, trovask::FileSystem& files);
  // The GUI thread.
  void Wake();
  void Drain();
  // Shows what was taken until nothing is left (true) or the time is up (false).
  bool DrainFor(qint64 nanoseconds);
  // Takes what the queue holds; false when nothing was there.
  bool TakeQueued();
  void AnswerQuestion();
  void Finish();

  TWindowSink& window_;
  trovask::SearchState& windowState_;
  // The engine's thread's while it runs, written at every line: kept off the
  // cache line of the object's start, which the engine's threads read at
  // every StopAsked.
  alignas(CacheLineBytes) trovask::SearchState engineState_;
  std::unique_ptr<TListingRelay> relay_;
  std::thread engine_;
  trovask::Text status_;
  std::exception_ptr failure_;
  TBatchQueue queue_;

  QTimer* gatherTimer_;  // the next drain after one that showed something
  // GUI thread: taken from the queue and not yet shown from next_ on, then
  // the question asked after them; those before next_ are shown and emptied.
  std::vector<TListingBatch> taken_;
  std::size_t next_ = 0;
  std::optional<TQuestion> question_;
  std::size_t shown_ = 0;  // batches shown so far
  // The engine's threads read this before every listed line: it has a cache
  // line of its own, which the GUI thread's writes never touch.
  alignas(CacheLineBytes) std::atomic<bool> stopAsked_{false};
  // Written once a file by the engine's thread, read by the GUI thread's
  // progress field: a cache line of their own.
  struct alignas(CacheLineBytes) Progress {
    std::atomic<std::int64_t> FilesSearched{0};
    std::atomic<std::int64_t> MatchingLines{0};
    std::atomic<std::int64_t> MatchingFiles{0};
  } progress_;
};
