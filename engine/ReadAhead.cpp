#include "engine/ReadAhead.h"

#include <algorithm>
#include <atomic>
#include <exception>

namespace trovask {

namespace {

constexpr std::size_t HeldBytesBudget = 16 * 1024 * 1024;  // found lines held, all files together
constexpr std::size_t LeastTaskByteCap = 256 * 1024;        // more than one piece of 100000 bytes
constexpr std::size_t BatchBytes = 64 * 1024;               // handed back at least this often
constexpr unsigned MostWorkers = 64;
constexpr unsigned MostDefaultWorkers = 16;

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
  FileOutcome Outcome;
  std::exception_ptr Failure;  // what the search threw (running out of memory)
};

// A worker's side of one file: pieces gather in a batch that is handed to
// the engine's thread between reads, or sooner when it grows large.
class FileTaskFound : public FoundPieces {
 public:
  FileTaskFound(ReadAhead& owner, FileTask& task) : owner_(owner), task_(task) {}

  bool Add(const unsigned char* bytes, std::size_t length, std::int64_t lineNumber,
           std::int64_t longest) override {
    batch_.Pieces.push_back({batch_.Bytes.size(), length, lineNumber, longest});
    batch_.Bytes.append(reinterpret_cast<const char*>(bytes), length);
    if (batch_.Bytes.size() >= BatchBytes) return BetweenReads();
    return Wanted();
  }

  bool BetweenReads() override {
    std::unique_lock lock(owner_.mutex_);
    Publish();
    // Too much held for this file: wait until the engine's thread takes it.
    owner_.batchTaken_.wait(lock, [this] {
      return task_.Held < owner_.taskByteCap_ || !Wanted();
    });
    return Wanted();
  }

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
  bool Wanted() const { return !task_.Released.load(std::memory_order_relaxed) && !owner_.stopping_; }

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
  FoundBatch batch_;
};

unsigned ReadAhead::WorkerCount(unsigned requested) {
  if (requested != 0) return std::min(requested, MostWorkers);
  return std::clamp(std::thread::hardware_concurrency(), 1u, MostDefaultWorkers);
}

ReadAhead::ReadAhead(unsigned workers, JobFactory makeJob)
    : workers_(std::max(workers, 1u)),
      makeJob_(std::move(makeJob)),
      maxInFlight_(std::max<std::size_t>(4, 4 * std::size_t{workers_})),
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
  foundReady_.wait(lock, [&task] { return !task.Ready.empty() || task.Finished; });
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

FileOutcome ReadAhead::Outcome(FileTask& task) {
  std::lock_guard lock(mutex_);
  return task.Outcome;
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
