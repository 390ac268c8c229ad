#include "engine/ReadAhead.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>

#include "engine/ThreadLimit.h"

namespace trovask {

namespace {

constexpr std::size_t HeldBytesBudget = 16 * 1024 * 1024;  // found lines held, all files together
constexpr std::size_t LeastTaskByteCap = 256 * 1024;        // more than one piece of 100000 bytes
constexpr std::size_t BatchBytes = 64 * 1024;               // handed back at least this often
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
  FileTask(Text path, std::uint64_t sequence) : Path(std::move(path)), Sequence(sequence) {}

  const Text Path;
  const std::uint64_t Sequence;  // the walk's order
  std::atomic<bool> Released{false};
  // The rest is guarded by the ReadAhead's mutex.
  std::deque<FoundBatch> Ready;
  std::size_t Held = 0;
  bool Finished = false;
  bool Helpable = true;  // false once the engine's thread gave it back
  std::unique_ptr<FileReader> Opened;  // given back open by the engine's thread, for a worker
  FileOutcome Outcome;
  std::exception_ptr Failure;  // what the search threw (running out of memory)
};

// A worker's side of one file: pieces gather in a batch that is handed to
// the engine's thread between reads, or sooner when it grows large.
//
// The engine's thread, helping, never waits for itself to take what it
// found: it holds the findings of a small file whole.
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

  bool BetweenReads() override { return HandOver(); }

  void Finish(const FileOutcome& outcome, std::exception_ptr failure = nullptr) {
    {
      std::lock_guard lock(owner_.mutex_);
      if (!failure) Publish();
      task_.Outcome = outcome;
      task_.Failure = failure;
      task_.Finished = true;
    }
    owner_.foundReady_.notify_all();
  }

 private:
  bool Wanted() const {
    return !task_.Released.load(std::memory_order_relaxed) && !owner_.stopping_ &&
           !owner_.StopAsked();
  }

  // Hands what was found so far to the engine's thread; a worker holding too
  // much for this file waits until the engine's thread takes it.
  bool HandOver() {
    std::unique_lock lock(owner_.mutex_);
    Publish();
    if (!helping_) {
      owner_.batchTaken_.wait(lock, [this] { return task_.Held < owner_.taskByteCap_ || !Wanted(); });
    }
    return Wanted();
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
  FoundBatch batch_;
};

unsigned ReadAhead::ThreadCount(unsigned requested) {
  const unsigned asked = requested != 0 ? requested : UsableCores();
  return std::clamp(asked, 1u, MostSearchThreads);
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
  std::shared_ptr<FileTask> task;
  {
    std::lock_guard lock(mutex_);
    task = std::make_shared<FileTask>(std::move(path), submitted_++);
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
    std::unique_ptr<FileReader> file = std::move(task->Opened);  // the worker alone holds the task now
    if (StopAsked()) {  // the run ends: nothing more is read
      found.Finish({});
      continue;
    }
    try {
      if (!job) job = makeJob_();
      FileOutcome outcome;
      if (!file) file = job->Open(task->Path, outcome);
      found.Finish(file ? job->Search(*file, found) : outcome);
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

bool ReadAhead::ClaimUnstarted(FileTask& task, std::unique_ptr<FileReader>& opened) {
  std::lock_guard lock(mutex_);
  const auto found = std::find_if(waiting_.begin(), waiting_.end(),
                                  [&task](const auto& waiting) { return waiting.get() == &task; });
  if (found == waiting_.end()) return false;
  waiting_.erase(found);
  opened = std::move(task.Opened);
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

// Opens a later file on the engine's thread and, when its size is at most
// MostHelpedSize, searches it there; a larger one goes back to the workers.
void ReadAhead::Help(const std::shared_ptr<FileTask>& task) {
  FileTaskFound found(*this, *task, true);
  try {
    if (!helperJob_) helperJob_ = makeJob_();
    FileOutcome outcome;
    std::unique_ptr<FileReader> file = helperJob_->Open(task->Path, outcome);
    const std::uint64_t size = file ? file->SizeAtOpen() : 0;
    if (!file) {
      found.Finish(outcome);
    } else if (size > 0 && size <= MostHelpedSize) {
      found.Finish(helperJob_->Search(*file, found));
    } else {
      GiveBack(task, std::move(file));
    }
  } catch (...) {
    found.Finish({}, std::current_exception());
  }
}

// The file goes back to the workers, open and not yet read, in its place
// in the walk's order.
void ReadAhead::GiveBack(const std::shared_ptr<FileTask>& task, std::unique_ptr<FileReader> file) {
  {
    std::lock_guard lock(mutex_);
    task->Opened = std::move(file);
    task->Helpable = false;
    const auto later = std::find_if(waiting_.begin(), waiting_.end(),
                                    [&task](const auto& waiting) { return waiting->Sequence > task->Sequence; });
    waiting_.insert(later, task);  // no one else releases a file while the engine's thread helps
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
