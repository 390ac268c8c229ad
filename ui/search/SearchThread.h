// Runs one search on a thread of its own while the window's event loop goes
// on, so that the window paints, takes Stop and stays responsive even while
// one huge file is read.
//
// The engine's calls reach the window's sink on the GUI thread in their
// order: listed lines, status texts and progress are queued and handed over
// in batches, a slice of at most a few milliseconds at a time so that the
// window never stops painting; a question blocks the engine's thread while
// the GUI thread shows the box. Whether the pane can take a line is decided
// on the engine's thread by the pane's own rule, so the run ends at the same
// line as it would on one thread. Stop is a flag the engine's threads read
// before each file, between reads and before each listed line (StopAsked),
// so it ends the run within one read; it never waits there for the window.
#pragma once

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "engine/FileSystem.h"
#include "engine/ResultSink.h"
#include "engine/SearchRequest.h"
#include "engine/SearchState.h"
#include "ui/search/CallBatch.h"

class TResultsPane;

class TSearchThread : public QObject {
  Q_OBJECT

 public:
  // The window's sink, pane and state; all live on the GUI thread.
  TSearchThread(trovask::ResultSink& windowSink, TResultsPane& pane, trovask::SearchState& state);
  ~TSearchThread() override;

  // Runs the search to its end, handling the window's events meanwhile, and
  // returns the final status text; rethrows whatever the run threw. The
  // window's state then holds the run's counters and flags.
  trovask::Text Run(const trovask::SearchRequest& request, trovask::FileSystem& files);
  // The GUI thread: passes the window's Stop on to the engine's thread at once.
  void TakeStopFromWindow();

 private:
  class Relay;
  // The engine's thread: queues calls, or queues a question and waits for the window's answer.
  void Post(TCallBatch batch);
  trovask::DialogAnswer Ask(TCallBatch question);
  // The GUI thread: hands the queued calls to the window's sink, in order,
  // for a slice of time (then it comes back through the event loop), or all.
  Q_INVOKABLE void Drain();
  void DrainAll();
  bool DrainFor(qint64 nanoseconds);
  void Answer(trovask::DialogAnswer answer);

  trovask::ResultSink& windowSink_;
  TResultsPane& pane_;
  trovask::SearchState& windowState_;

  // Every hand-over between the two threads goes through this mutex (none
  // through Qt's own), so that a race checker sees each one.
  std::mutex mutex_;
  std::condition_variable drained_;
  std::condition_variable answered_;
  std::deque<TCallBatch> queue_;  // guarded by mutex_
  std::size_t queuedCalls_ = 0;   // guarded by mutex_
  std::size_t queuedBytes_ = 0;   // guarded by mutex_
  bool replied_ = false;         // guarded by mutex_
  trovask::DialogAnswer answer_ = trovask::DialogAnswer::Ok;  // guarded by mutex_
  std::atomic<bool> drainPosted_{false};
  std::atomic<bool> stopAsked_{false};
  std::deque<TCallBatch> taken_;  // GUI thread: taken from the queue, not yet handled
  std::size_t nextCall_ = 0;      // GUI thread: the next call of taken_'s first batch
  bool draining_ = false;        // GUI thread
};
