#include "ui/search/SearchThread.h"

#include <QElapsedTimer>
#include <QTimer>

#include "engine/run/SearchRun.h"
#include "ui/search/WindowSink.h"

using trovask::DialogAnswer;
using trovask::Text;

namespace {

// So much may wait for the GUI thread before the engine's thread waits for it.
constexpr std::size_t MostQueuedCalls = 20000;
constexpr std::size_t MostQueuedBytes = 16 * 1024 * 1024;
// The GUI thread hands queued calls to the window for so long at most before
// it lets the event loop run (paint, input, timers).
constexpr qint64 DrainSliceNs = 8'000'000;
// So much memory of emptied batches is kept for the engine's thread at most:
// as much as a few milliseconds of listing fill, in batches of 256 long
// lines or in the many small ones of a walk that hands over at every file.
constexpr std::size_t MostSpareBytes = 1024 * 1024;
// Emptied batches go back so many at a time (a walk hands over at every file).
constexpr std::size_t SpentPerHandBack = 8;
// A listed line takes about a microsecond: the clock is read once per so many calls.
constexpr std::size_t CallsPerClockRead = 32;
// After a drain that handed calls over, the GUI thread lets the engine's
// thread queue for so long before it drains again, instead of being woken
// for every batch: a wake-up and a turn of the event loop cost as much as a
// hundred listed lines, and a line waiting 3 ms more is still on screen
// within the frame it would have been painted in.
constexpr int GatherMs = 3;

}  // namespace

TSearchThread::TSearchThread(TWindowSink& window, trovask::SearchState& state, QObject* parent)
    : QObject(parent), window_(window), windowState_(state), gatherTimer_(new QTimer(this)) {
  gatherTimer_->setSingleShot(true);
  gatherTimer_->setTimerType(Qt::PreciseTimer);
  gatherTimer_->setInterval(GatherMs);
  connect(gatherTimer_, &QTimer::timeout, this, &TSearchThread::Drain);
}

TSearchThread::~TSearchThread() {
  if (!engine_.joinable()) return;
  stopAsked_ = true;
  {
    std::lock_guard lock(mutex_);
    abandoned_ = true;
  }
  drained_.notify_all();
  answered_.notify_all();
  engine_.join();
}

void TSearchThread::Start(trovask::SearchRequest request, trovask::FileSystem& files, TListingBudget budget,
                          trovask::SubmatchFinder hits) {
  engineState_ = trovask::SearchState();
  engineState_.ShowLongest = windowState_.ShowLongest;
  engineState_.OutputFailed = windowState_.OutputFailed;
  engineState_.StopRequested = windowState_.StopRequested;
  stopAsked_ = false;
  THandOver& handOver = *this;  // a private base: converted here, where it is reachable
  relay_ = std::make_unique<TListingRelay>(engineState_, budget, hits, handOver);
  engine_ = std::thread([this, request = std::move(request), &files] { RunOnEngineThread(request, files); });
}

void TSearchThread::RunOnEngineThread(const trovask::SearchRequest& request, trovask::FileSystem& files) {
  try {
    status_ = trovask::RunSearch(request, engineState_, *relay_, files);
  } catch (...) {
    failure_ = std::current_exception();
  }
  try {
    relay_->HandOver();  // what was listed before a failure too
  } catch (...) {
    if (!failure_) failure_ = std::current_exception();
  }
  QMetaObject::invokeMethod(this, &TSearchThread::Finish, Qt::QueuedConnection);
}

// The engine's thread has ended: what it queued last reaches the window,
// then the run's counters and flags.
void TSearchThread::Finish() {
  engine_.join();
  DrainAll();
  windowState_.MatchingLines = engineState_.MatchingLines;
  windowState_.MatchingFiles = engineState_.MatchingFiles;
  windowState_.LongestLine = engineState_.LongestLine;
  windowState_.LineCut = engineState_.LineCut;
  windowState_.OutputFailed = windowState_.OutputFailed || engineState_.OutputFailed;
  windowState_.StopRequested = windowState_.StopRequested || engineState_.StopRequested;
  emit Finished();
}

// The GUI thread is woken through Qt's event queue; what it is to do always
// passes through mutex_.
void TSearchThread::Post(TCallBatch batch) {
  std::unique_lock lock(mutex_);
  drained_.wait(lock, [this] {
    return abandoned_ || (queuedCalls_ < MostQueuedCalls && queuedBytes_ < MostQueuedBytes);
  });
  if (abandoned_) return;
  queuedCalls_ += batch.Size();
  queuedBytes_ += batch.BytesHeld();
  queue_.push_back(std::move(batch));
  lock.unlock();
  if (!drainPosted_.exchange(true)) QMetaObject::invokeMethod(this, &TSearchThread::Drain, Qt::QueuedConnection);
}

DialogAnswer TSearchThread::Ask(TCallBatch question) {
  {
    std::lock_guard lock(mutex_);
    replied_ = false;
  }
  Post(std::move(question));
  std::unique_lock lock(mutex_);
  answered_.wait(lock, [this] { return replied_ || abandoned_; });
  return replied_ ? answer_ : DialogAnswer::Cancel;
}

TCallBatch TSearchThread::EmptyBatch() {
  std::lock_guard lock(mutex_);
  if (spare_.empty()) return TCallBatch();
  TCallBatch batch = std::move(spare_.back());
  spare_.pop_back();
  spareBytes_ -= batch.BytesHeld();
  return batch;
}

void TSearchThread::Answer(DialogAnswer answer) {
  {
    std::lock_guard lock(mutex_);
    answer_ = answer;
    replied_ = true;
  }
  answered_.notify_all();
}

// The engine's thread wakes the GUI thread only when no drain is posted or
// gathering (drainPosted_); the flag is cleared only when a drain finds
// nothing to hand over, under the same lock as the queue, so that no batch
// is left waiting unseen.
void TSearchThread::Drain() {
  const std::size_t before = handedCalls_;
  if (!DrainFor(DrainSliceNs)) {
    QMetaObject::invokeMethod(this, &TSearchThread::Drain, Qt::QueuedConnection);
    return;
  }
  if (handedCalls_ != before) {
    gatherTimer_->start();
    return;
  }
  bool queued = false;
  {
    std::lock_guard lock(mutex_);
    queued = !queue_.empty();
    if (!queued) drainPosted_ = false;
  }
  if (queued) QMetaObject::invokeMethod(this, &TSearchThread::Drain, Qt::QueuedConnection);
}

void TSearchThread::DrainAll() {
  while (!DrainFor(-1)) {
  }
}

// Hands queued calls to the window until none is left (true) or the time is
// up (false). Each call is taken off before it is handed over, so a box that
// handles events below, and drains in turn, finds the next call or none:
// the engine's thread waits for the answer, so nothing is queued behind a
// question.
bool TSearchThread::DrainFor(qint64 nanoseconds) {
  QElapsedTimer clock;
  clock.start();
  for (std::size_t handled = 1;; ++handled) {
    if (taken_.empty()) {
      {
        std::lock_guard lock(mutex_);
        taken_.swap(queue_);
        queuedCalls_ = queuedBytes_ = 0;
        HandBackSpent();
      }
      spent_.clear();
      drained_.notify_all();
      nextCall_ = 0;
      if (taken_.empty()) return true;
    }
    const std::size_t call = nextCall_++;
    ++handedCalls_;
    if (taken_.front().IsQuestion(call)) {
      // A question is its batch's last call.
      const TCallBatch question = std::move(taken_.front());
      taken_.pop_front();
      nextCall_ = 0;
      Answer(question.Replay(call, window_));
    } else {
      taken_.front().Replay(call, window_);
      if (nextCall_ == taken_.front().Size()) {
        Spend(std::move(taken_.front()));
        taken_.pop_front();
        nextCall_ = 0;
      }
    }
    if (nanoseconds >= 0 && handled % CallsPerClockRead == 0 && clock.nsecsElapsed() >= nanoseconds) return false;
  }
}

// The batch is emptied here, on the GUI thread, and handed back with a few
// others, so that the engine's thread finds them while this thread replays
// the next ones; the lock, which the engine's thread takes for every batch
// it queues, is taken once for them all.
void TSearchThread::Spend(TCallBatch batch) {
  batch.Clear();
  spent_.push_back(std::move(batch));
  if (spent_.size() < SpentPerHandBack) return;
  {
    std::lock_guard lock(mutex_);
    HandBackSpent();
  }
  spent_.clear();  // what was not kept is freed here, outside the lock
}

void TSearchThread::HandBackSpent() {
  for (TCallBatch& batch : spent_) {
    const std::size_t bytes = batch.BytesHeld();
    if (spareBytes_ + bytes > MostSpareBytes) continue;
    spareBytes_ += bytes;
    spare_.push_back(std::move(batch));
  }
}

void TSearchThread::TakeStopFromWindow() {
  if (windowState_.StopRequested) stopAsked_ = true;
}
