// Runs one search on a thread of its own while the window's event loop goes
// on, so that the window paints, takes Stop and stays responsive even while
// one huge file is read. Start returns at once; Finished tells that the run
// has ended and its calls have all reached the window.
//
// The engine's calls reach the window's sink on the GUI thread in their
// order, as batches that the relay (TListingRelay) made on the engine's
// thread; the GUI thread hands them over a slice of a few milliseconds at a
// time, so that the window never stops painting. A question blocks the
// engine's thread while the GUI thread shows the box. Stop is a flag the
// engine's threads read before each file, between reads and before each
// listed line (StopAsked), so it ends the run within one read; it never
// waits there for the window.
#pragma once

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/file/FileSystem.h"
#include "engine/api/SearchRequest.h"
#include "engine/api/SearchState.h"
#include "engine/match/Submatches.h"
#include "ui/pane/ListingBudget.h"
#include "ui/search/CallBatch.h"
#include "ui/search/ListingRelay.h"

class QTimer;
class TWindowSink;

class TSearchThread : public QObject, private THandOver {
  Q_OBJECT

 public:
  // The window's sink and state; both live on the GUI thread.
  TSearchThread(TWindowSink& window, trovask::SearchState& state, QObject* parent = nullptr);
  // A run still going is stopped, and its thread joined.
  ~TSearchThread() override;

  // Starts the search and returns. budget: the pane as the run finds it;
  // hits: the run's strings and options, for highlighting. files is used
  // until Finished.
  void Start(trovask::SearchRequest request, trovask::FileSystem& files, TListingBudget budget,
             trovask::SubmatchFinder hits);
  // The GUI thread: passes the window's Stop on to the engine's thread at once.
  void TakeStopFromWindow();

  // After Finished: the final status text, and what the run threw, if anything.
  const trovask::Text& StatusText() const { return status_; }
  std::exception_ptr Failure() const { return failure_; }

 signals:
  // The run has ended; the window's state holds its counters and flags.
  void Finished();

 private:
  // The engine's thread: queues calls, or queues a question and waits for the window's answer.
  void Post(TCallBatch batch) override;
  trovask::DialogAnswer Ask(TCallBatch question) override;
  TCallBatch EmptyBatch() override;
  bool StopAsked() const override { return stopAsked_; }
  void RunOnEngineThread(const trovask::SearchRequest& request, trovask::FileSystem& files);
  // The GUI thread.
  void Drain();
  void DrainAll();
  bool DrainFor(qint64 nanoseconds);
  void Spend(TCallBatch batch);
  void HandBackSpent();  // with mutex_ held: spent_ to spare_, as much as is kept
  void Answer(trovask::DialogAnswer answer);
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

  // Every hand-over between the two threads goes through this mutex (none
  // through Qt's own), so that a race checker sees each one.
  std::mutex mutex_;
  std::condition_variable drained_;
  std::condition_variable answered_;
  std::deque<TCallBatch> queue_;  // guarded by mutex_
  std::size_t queuedCalls_ = 0;   // guarded by mutex_
  std::size_t queuedBytes_ = 0;   // guarded by mutex_
  // Batches replayed, emptied and kept with their memory for the engine's
  // thread to record into again, so that neither thread allocates or frees
  // the batches' memory batch by batch.
  std::vector<TCallBatch> spare_;  // guarded by mutex_
  std::size_t spareBytes_ = 0;     // guarded by mutex_: what spare_ holds
  bool replied_ = false;          // guarded by mutex_
  bool abandoned_ = false;        // guarded by mutex_: the window is gone, nobody drains or answers
  trovask::DialogAnswer answer_ = trovask::DialogAnswer::Ok;  // guarded by mutex_
  std::atomic<bool> drainPosted_{false};  // a drain is posted, running or gathering
  QTimer* gatherTimer_;                  // the next drain after one that handed calls over
  std::size_t handedCalls_ = 0;          // GUI thread: calls handed to the window so far
  // The engine's threads read this before every listed line: it has a cache
  // line of its own, which the GUI thread's writes at every call never touch.
  alignas(CacheLineBytes) std::atomic<bool> stopAsked_{false};
  alignas(CacheLineBytes) std::deque<TCallBatch> taken_;  // GUI thread: taken from the queue, not yet handled
  std::size_t nextCall_ = 0;      // GUI thread: the next call of taken_'s first batch
  std::vector<TCallBatch> spent_;  // GUI thread: replayed and emptied, not yet handed back
};
