#include "ui/search/SearchThread.h"

#include <QElapsedTimer>
#include <QTimer>

#include "engine/run/SearchRun.h"
#include "ui/search/WindowSink.h"

namespace {

// The GUI thread shows taken batches for so long at most before it lets the
// event loop run (paint, input, timers).
constexpr qint64 DrainSliceNs = 8'000'000;
// After a drain that showed something, the GUI thread lets the engine's
// thread queue for so long before it drains again, instead of being woken
// for every batch: a wake-up and a turn of the event loop cost as much as a
// batch's lines, and a line waiting 3 ms more is still on screen within the
// frame it would have been painted in.
constexpr int GatherMs = 3;

}  // namespace

TSearchThread::TSearchThread(TWindowSink& window, trovask::SearchState& state, QObject* parent,
                             std::size_t queueBytes)
    : QObject(parent), window_(window), windowState_(state), queue_([this] { Wake(); }, queueBytes),
      gatherTimer_(new QTimer(this)) {
  gatherTimer_->setSingleShot(true);
  gatherTimer_->setTimerType(Qt::PreciseTimer);
  gatherTimer_->setInterval(GatherMs);
  connect(gatherTimer_, &QTimer::timeout, this, &TSearchThread::Drain);
}

TSearchThread::~TSearchThread() {
  if (!engine_.joinable()) return;
  stopAsked_ = true;
  queue_.Close();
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
void TSearchThread::Counted(const trovask::SearchCounts& counts) {
  progress_.FilesSearched.store(counts.FilesSearched, std::memory_order_relaxed);
  progress_.MatchingLines.store(counts.MatchingLines, std::memory_order_relaxed);
  progress_.MatchingFiles.store(counts.MatchingFiles, std::memory_order_relaxed);
}

trovask::SearchCounts TSearchThread::Counts() const {
  return {progress_.FilesSearched.load(std::memory_order_relaxed),
          progress_.MatchingLines.load(std::memory_order_relaxed),
          progress_.MatchingFiles.load(std::memory_order_relaxed)};
}

void TSearchThread::Finish() {
  engine_.join();
  while (!DrainFor(-1)) {
  }
  windowState_.MatchingLines = engineState_.MatchingLines;
  windowState_.MatchingFiles = engineState_.MatchingFiles;
  windowState_.LongestLine = engineState_.LongestLine;
  windowState_.LineCut = engineState_.LineCut;
  windowState_.OutputFailed = windowState_.OutputFailed || engineState_.OutputFailed;
  windowState_.StopRequested = windowState_.StopRequested || engineState_.StopRequested;
  emit Finished();
}

// Any thread: the queue woke from its sleep. Qt's queue only carries the wake-up.
void TSearchThread::Wake() { QMetaObject::invokeMethod(this, &TSearchThread::Drain, Qt::QueuedConnection); }

// The queue sleeps only when a drain finds nothing, so that no batch is
// left waiting unseen; after a drain that showed something, the next runs
// from the gather timer, while the engine's thread queues without waking it.
void TSearchThread::Drain() {
  const std::size_t before = shown_;
  if (!DrainFor(DrainSliceNs)) {
    QMetaObject::invokeMethod(this, &TSearchThread::Drain, Qt::QueuedConnection);
  } else if (shown_ != before) {
    gatherTimer_->start();
  } else if (!queue_.SleepIfEmpty()) {
    QMetaObject::invokeMethod(this, &TSearchThread::Drain, Qt::QueuedConnection);
  }
}

bool TSearchThread::DrainFor(qint64 nanoseconds) {
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    if (next_ == taken_.size() && !question_ && !TakeQueued()) break;
    while (next_ < taken_.size()) {
      TListingBatch& batch = taken_[next_++];
      window_.Take(batch);
      batch.Clear();
      ++shown_;
      if (nanoseconds >= 0 && clock.nsecsElapsed() >= nanoseconds) {
        window_.ShowTaken();
        return false;
      }
    }
    if (question_) AnswerQuestion();
  }
  window_.ShowTaken();
  return true;
}

bool TSearchThread::TakeQueued() {
  question_ = queue_.Take(taken_);  // the shown batches go back with it
  next_ = 0;
  return !taken_.empty() || question_;
}

// The question is taken off before the box shows: a drain that the box's
// own event loop runs finds nothing, since the engine's thread waits.
void TSearchThread::AnswerQuestion() {
  const TQuestion question = std::move(*question_);
  question_.reset();
  window_.ShowTaken();
  queue_.Answer(window_.AskOkCancel(QStringView(question.Message), QStringView(question.Caption)));
}

void TSearchThread::TakeStopFromWindow() {
  if (windowState_.StopRequested) stopAsked_ = true;
}
