#include "ui/search/SearchThread.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <exception>
#include <thread>

#include "engine/SearchRun.h"
#include "ui/search/CallBatch.h"
#include "ui/pane/LineStore.h"
#include "ui/pane/ResultsPane.h"
#include "ui/search/WindowSink.h"

using trovask::DialogAnswer;
using trovask::Fact;
using trovask::ProgressState;
using trovask::Text;

namespace {

// So much may wait for the GUI thread before the engine's thread waits for it.
constexpr std::size_t MostQueuedCalls = 20000;
constexpr std::size_t MostQueuedBytes = 16 * 1024 * 1024;
// The engine's thread hands its calls over so many at a time, and at every
// read, event pump, question and file's end, so that a line waits no longer
// than that.
constexpr std::size_t HandOverCalls = 256;
// The GUI thread hands queued calls to the window for so long at most before
// it lets the event loop run (paint, input, timers).
constexpr qint64 DrainSliceNs = 8'000'000;

}  // namespace

// The sink the engine's thread talks to.
class TSearchThread::Relay : public trovask::ResultSink {
 public:
  Relay(TSearchThread& owner, trovask::SearchState& engineState)
      : owner_(owner), state_(engineState), capacity_(owner.pane_.GetCapacity()),
        paneLines_(owner.pane_.LineCount()), paneCharacters_(owner.pane_.CharacterCount()),
        needsNumbers_(owner.windowSink_.NeedsLineNumbers()) {}

  void AddResultLine(Text& text) override { List(nullptr, text); }
  void AddListed(const Fact& fact, Text& text) override {
    List(&fact, text);
    // A file's lines are complete: they are not kept waiting for the next file's reads.
    if (fact.Kind == trovask::FactKind::Separator) HandOver();
  }
  void OnFact(const Fact& fact) override {
    held_.AddFact(fact);
    Counted();
  }
  void SetStatusText(const Text& text) override {
    held_.AddStatus(text);
    Counted();
  }
  void SetProgressState(ProgressState progress) override {
    held_.AddProgress(progress);
    Counted();
  }
  bool NeedsLineNumbers() const override { return needsNumbers_; }

  void BetweenReads() override { HandOver(); }
  // Any of the engine's threads: the click, at once.
  bool StopAsked() const override { return owner_.stopAsked_; }

  // The window paints and takes input on its own thread meanwhile.
  void PumpEvents() override {
    HandOver();
    if (owner_.stopAsked_) state_.StopRequested = true;
  }

  DialogAnswer AskOkCancel(const Text& message, const Text& caption) override {
    HandOver();
    TCallBatch question;
    question.AddQuestion(message, caption);
    return owner_.Ask(std::move(question));
  }

  void HandOver() {
    if (held_.Empty()) return;
    owner_.Post(std::move(held_));
    held_ = TCallBatch();
  }

 private:
  // The pane's rule: a text takes its lines and its characters with one
  // line end. When it does not fit, the pane will be emptied and hold its
  // notice, and the engine learns of the failure at once, as on one thread.
  void List(const Fact* fact, Text& text) {
    // The window's sink gets the text whole (it places the hits by its
    // length) and cuts it itself; the engine sees it cut at once.
    held_.AddListed(fact, text);
    trovask::CutToListingLimit(text, state_);
    const QStringView view(text.data(), qsizetype(text.size()));
    const qsizetype lines = IsOneLine(view) ? 1 : CountLines(view);
    const qsizetype characters = paneCharacters_ + view.size() + 1;
    if (paneLines_ + lines <= capacity_.Lines && characters <= capacity_.Characters) {
      paneLines_ += lines;
      paneCharacters_ = characters;
    } else {
      state_.OutputFailed = true;
      paneLines_ = paneCharacters_ = 0;
      for (const QString& line : ListingFailureNotice()) {
        ++paneLines_;
        paneCharacters_ += line.size() + 1;
      }
    }
    Counted();
  }

  void Counted() {
    if (held_.Size() >= HandOverCalls) HandOver();
  }

  TSearchThread& owner_;
  trovask::SearchState& state_;
  const TResultsPane::Capacity capacity_;
  qsizetype paneLines_;
  qsizetype paneCharacters_;
  const bool needsNumbers_;
  TCallBatch held_;  // not yet handed over
};

TSearchThread::TSearchThread(trovask::ResultSink& windowSink, TResultsPane& pane,
                             trovask::SearchState& state)
    : windowSink_(windowSink), pane_(pane), windowState_(state) {}

TSearchThread::~TSearchThread() = default;

Text TSearchThread::Run(const trovask::SearchRequest& request, trovask::FileSystem& files) {
  trovask::SearchState engineState;
  engineState.ShowLongest = windowState_.ShowLongest;
  engineState.OutputFailed = windowState_.OutputFailed;
  engineState.StopRequested = windowState_.StopRequested;
  stopAsked_ = false;
  Relay relay(*this, engineState);

  QEventLoop loop;
  Text status;
  std::exception_ptr failure;
  std::thread engine([&] {
    try {
      status = trovask::RunSearch(request, engineState, relay, files);
    } catch (...) {
      failure = std::current_exception();
    }
    try {
      relay.HandOver();  // what was listed before a failure too
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
    QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
  });
  loop.exec();
  engine.join();
  DrainAll();

  windowState_.MatchingLines = engineState.MatchingLines;
  windowState_.MatchingFiles = engineState.MatchingFiles;
  windowState_.LongestLine = engineState.LongestLine;
  windowState_.LineCut = engineState.LineCut;
  windowState_.OutputFailed = windowState_.OutputFailed || engineState.OutputFailed;
  windowState_.StopRequested = windowState_.StopRequested || engineState.StopRequested;
  if (failure) std::rethrow_exception(failure);
  return status;
}

// The GUI thread is woken by name, through Qt's event queue; what it is to
// do always passes through mutex_.
void TSearchThread::Post(TCallBatch batch) {
  std::unique_lock lock(mutex_);
  drained_.wait(lock, [this] { return queuedCalls_ < MostQueuedCalls && queuedBytes_ < MostQueuedBytes; });
  queuedCalls_ += batch.Size();
  queuedBytes_ += batch.BytesHeld();
  queue_.push_back(std::move(batch));
  lock.unlock();
  if (!drainPosted_.exchange(true)) QMetaObject::invokeMethod(this, "Drain", Qt::QueuedConnection);
}

DialogAnswer TSearchThread::Ask(TCallBatch question) {
  {
    std::lock_guard lock(mutex_);
    replied_ = false;
  }
  Post(std::move(question));
  std::unique_lock lock(mutex_);
  answered_.wait(lock, [this] { return replied_; });
  return answer_;
}

void TSearchThread::Answer(DialogAnswer answer) {
  {
    std::lock_guard lock(mutex_);
    answer_ = answer;
    replied_ = true;
  }
  answered_.notify_all();
}

void TSearchThread::Drain() {
  if (!DrainFor(DrainSliceNs)) QMetaObject::invokeMethod(this, "Drain", Qt::QueuedConnection);
}

void TSearchThread::DrainAll() {
  while (!DrainFor(-1)) {
  }
}

// Hands queued calls to the window until none is left (true) or the time is
// up (false). A box below handles events, and so may call Drain again: that
// call does nothing, and this one goes on in order. The engine's thread
// waits meanwhile, so nothing is queued behind the question.
bool TSearchThread::DrainFor(qint64 nanoseconds) {
  if (draining_) return true;
  draining_ = true;
  QElapsedTimer clock;
  clock.start();
  bool done = false;
  for (;;) {
    if (taken_.empty()) {
      {
        std::lock_guard lock(mutex_);
        taken_.swap(queue_);
        queuedCalls_ = queuedBytes_ = 0;
        drainPosted_ = false;
      }
      drained_.notify_all();
      nextCall_ = 0;
      if (taken_.empty()) {
        done = true;
        break;
      }
    }
    // The call is counted as handled first: a box below may drain again.
    TCallBatch& batch = taken_.front();
    const std::size_t call = nextCall_++;
    const bool question = batch.IsQuestion(call);
    const DialogAnswer answer = batch.Replay(call, windowSink_);
    if (question) Answer(answer);
    if (nextCall_ == batch.Size()) {
      taken_.pop_front();
      nextCall_ = 0;
    }
    if (nanoseconds >= 0 && clock.nsecsElapsed() >= nanoseconds) break;
  }
  draining_ = false;
  return done;
}

void TSearchThread::TakeStopFromWindow() {
  if (windowState_.StopRequested) stopAsked_ = true;
}
