#include "engine/ReadAhead.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>

namespace trovask {

namespace {

constexpr std::size_t HeldBytesBudget = 16 * 1024 * 1024;  // found lines held, all files together
constexpr std::size_t LeastTaskByteCap = 256 * 1024;        // more than one piece of 100000 bytes
constexpr std::size_t BatchBytes = 64 * 1024;               // handed back at least this often
constexpr unsigned MostThreads = 64;
constexpr unsigned MostDefaultThreads = 16;
// The engine's thread helps only with files it reads in so many reads: a
// large file would keep it from listing what the workers found meanwhile.
constexpr int MostHelpingReads = 4;
// While it waits for a file, the engine's thread looks this often whether the
// run is to stop: a Stop comes from a signal or another thread, which cannot
// wake it.
constexpr auto StopPollInterval = std::chrono::milliseconds(10);

std::size_t HeldBy(const FoundBatch& batch) {
  return batch.Bytes.size() + batch.Pieces.size() * sizeof(FoundPiece);
}

}  // namespace

class FileTask {
 public:
  explicit FileTask(Text path) : Path(std::move(path)) {}

  const Text Path;
  std::atomic<bool> Released{false};
  // The rest is guarded by the ReadAhead's mutex.
  std::deque<FoundBatch> Ready;
  std::size_t Held = 0;
  bool Finished = false;
  bool Helpable = true;  // false once the engine's thread gave it back
  FileOutcome Outcome;
  std::exception_ptr Failure;  // what the search threw (running out of memory)
};

// A worker's side of one file: pieces gather in a batch that is handed to
// the engine's thread between reads, or sooner when it grows large.
//
// The engine's thread, helping, never waits for itself: it gives up after
// MostHelpingReads reads, or when the file holds its share of found lines.
class FileTaskFound : public FoundPieces {
 public:
  FileTaskFound(ReadAhead& owner, FileTask& task, bool helping = false)
      : owner_(owner), task_(task), helping_(helping) {}

  bool Add(FoundKind kind, const unsigned char* bytes, std::size_t length, std::int64_t lineNumber,
           std::int64_t longest) override {
    batch_.Pieces.push_back({batch_.Bytes.size(), length, lineNumber, longest, kind});
    batch_.Bytes.append(reinterpret_cast<const char*>(bytes), length);
    if (batch_.Bytes.size() >= BatchBytes) return HandOver();
    return Wanted();
  }

  bool BetweenReads() override {
    ++reads_;
    return HandOver();
  }

  void Finish(const FileOutcome& outcome, std::exception_ptr failure = nullptr) {
    {
      std::lock_guard lock(owner_.mutex_);
      if (!failure) {
        if (GivesUp()) return;  // the caller gives the file back
        Publish();
      }
      task_.Outcome = outcome;
      task_.Failure = failure;
      task_.Finished = true;
    }
    owner_.foundReady_.notify_all();
  }

  bool GaveUp() const { return gaveUp_; }

 private:
  bool Wanted() const {
    return !gaveUp_ && !task_.Released.load(std::memory_order_relaxed) && !owner_.stopping_ &&
           !owner_.StopAsked();
  }

  // Hands what was found so far to the engine's thread; a worker holding too
  // much for this file waits until the engine's thread takes it.
  bool HandOver() {
    std::unique_lock lock(owner_.mutex_);
    if (GivesUp()) return false;
    Publish();
    owner_.batchTaken_.wait(lock, [this] {
      return task_.Held < owner_.taskByteCap_ || !Wanted();
    });
    return Wanted();
  }

  // With the mutex held: whether the engine's thread, helping, leaves the
  // file to the workers (see MostHelpingReads), once and for all.
  bool GivesUp() {
    gaveUp_ = gaveUp_ || (helping_ && (reads_ >= MostHelpingReads ||
                                       task_.Held + HeldBy(batch_) >= owner_.taskByteCap_));
    return gaveUp_;
  }

  // With the mutex held.
  void Publish() {
    if (batch_.Pieces.empty()) return;
    if (!task_.Released) {
      task_.Held += HeldBy(batch_);
      task_.Ready.push_back(std::move(batch_));
      owner_.foundReady_.notify_all();
    }
    batch_ = FoundBatch();
  }

  ReadAhead& owner_;
  FileTask& task_;
  const bool helping_;
  bool gaveUp_ = false;
  int reads_ = 0;
  FoundBatch batch_;
};

unsigned ReadAhead::ThreadCount(unsigned requested) {
  if (requested != 0) return std::min(requested, MostThreads);
  return std::clamp(std::thread::hardware_concurrency(), 1u, MostDefaultThreads);
}

ReadAhead::ReadAhead(unsigned workers, JobFactory makeJob, StopCheck stopAsked)
    : workers_(std::max(workers, 1u)),
      makeJob_(std::move(makeJob)),
      stopAsked_(std::move(stopAsked)),
      // Enough files ahead that the engine's thread finds one to help with.
      maxInFlight_(std::max<std::size_t>(16, 8 * std::size_t{workers_})),
      taskByteCap_(std::max(LeastTaskByteCap, HeldBytesBudget / maxInFlight_)) {}

ReadAhead::~ReadAhead() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  taskReady_.notify_all();
  batchTaken_.notify_all();
  for (auto& thread : threads_) thread.join();
}

void ReadAhead::Start() {
  threads_.reserve(workers_);
  for (unsigned i = 0; i < workers_; ++i) threads_.emplace_back([this] { Work(); });
}

bool ReadAhead::HasRoom() const {
  std::lock_guard lock(mutex_);
  return inFlight_ < maxInFlight_;
}

std::shared_ptr<FileTask> ReadAhead::Submit(Text path) {
  auto task = std::make_shared<FileTask>(std::move(path));
  {
    std::lock_guard lock(mutex_);
    waiting_.push_back(task);
    ++inFlight_;
  }
  if (threads_.empty()) Start();
  taskReady_.notify_one();
  return task;
}

std::shared_ptr<FileTask> ReadAhead::TakeTask() {
  std::unique_lock lock(mutex_);
  for (;;) {
    taskReady_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    if (stopping_) return nullptr;
    auto task = std::move(waiting_.front());
    waiting_.pop_front();
    if (!task->Released) return task;
    task->Finished = true;  // dropped before any worker reached it
  }
}

// What a worker throws (running out of memory) goes to the engine's thread
// with the file, and is thrown there when the walk reaches it.
void ReadAhead::Work() {
  std::unique_ptr<FileJob> job;
  while (const auto task = TakeTask()) {
    FileTaskFound found(*this, *task);
    if (StopAsked()) {  // the run ends: nothing more is opened
      found.Finish({});
      continue;
    }
    try {
      if (!job) job = makeJob_();
      found.Finish(job->Search(task->Path, found));
    } catch (...) {
      found.Finish({}, std::current_exception());
    }
  }
}

bool ReadAhead::NextBatch(FileTask& task, FoundBatch& batch) {
  std::unique_lock lock(mutex_);
  while (task.Ready.empty() && !task.Finished) {
    if (StopAsked()) return false;
    if (auto other = ClaimHelpable()) {
      lock.unlock();
      Help(other);
      lock.lock();
    } else if (stopAsked_) {
      foundReady_.wait_for(lock, StopPollInterval);
    } else {
      foundReady_.wait(lock);
    }
  }
  if (task.Ready.empty()) {
    if (task.Failure) std::rethrow_exception(task.Failure);
    return false;
  }
  batch = std::move(task.Ready.front());
  task.Ready.pop_front();
  task.Held -= HeldBy(batch);
  lock.unlock();
  batchTaken_.notify_all();
  return true;
}

bool ReadAhead::ClaimUnstarted(FileTask& task) {
  std::lock_guard lock(mutex_);
  const auto found = std::find_if(waiting_.begin(), waiting_.end(),
                                  [&task](const auto& waiting) { return waiting.get() == &task; });
  if (found == waiting_.end()) return false;
  waiting_.erase(found);
  return true;
}

// The first waiting file the engine's thread may help with.
std::shared_ptr<FileTask> ReadAhead::ClaimHelpable() {
  for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
    if ((*it)->Helpable && !(*it)->Released) {
      auto task = std::move(*it);
      waiting_.erase(it);
      return task;
    }
  }
  return nullptr;
}

// Searches a later file on the engine's thread; one it gives up on goes back
// to the workers, first in line, its findings dropped.
void ReadAhead::Help(const std::shared_ptr<FileTask>& task) {
  FileTaskFound found(*this, *task, true);
  try {
    if (!helperJob_) helperJob_ = makeJob_();
    found.Finish(helperJob_->Search(task->Path, found));
    if (!found.GaveUp()) return;
  } catch (...) {
    found.Finish({}, std::current_exception());
    return;
  }
  {
    std::lock_guard lock(mutex_);
    task->Ready.clear();
    task->Held = 0;
    task->Helpable = false;
    waiting_.push_front(task);  // no one else releases a file while the engine's thread helps
  }
  taskReady_.notify_one();
}

FileOutcome ReadAhead::Outcome(FileTask& task) {
  std::lock_guard lock(mutex_);
  return task.Outcome;
}

bool ReadAhead::Finished(FileTask& task) {
  std::lock_guard lock(mutex_);
  return task.Finished;
}

void ReadAhead::Release(FileTask& task) {
  {
    std::lock_guard lock(mutex_);
    if (task.Released) return;
    task.Released = true;
    task.Ready.clear();
    task.Held = 0;
    --inFlight_;
  }
  batchTaken_.notify_all();
}

}  // namespace trovask
