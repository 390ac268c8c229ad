/*
 * Queues paths under mutex_ for a small pool of threads, started only by the first hint accepted.
 * The counts from NoteRead decide whether Hint queues anything; Work then takes paths oldest first
 * until the destructor sets stopping_.
 */
#include "engine/CachePrefetch.h"

#include <fcntl.h>
#include <unistd.h>

#include "engine/PosixPath.h"

namespace trovask {

CachePrefetch::~CachePrefetch() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    waiting_.clear();
  }
  hinted_.notify_all();
  // Joined with mutex_ released, because a woken thread must retake it to see stopping_.
  for (auto& thread : threads_) thread.join();
}

void CachePrefetch::NoteRead(bool missed) {
  const std::size_t reads = reads_.fetch_add(1, std::memory_order_relaxed) + 1;
  if (!missed) return;
  const std::size_t misses = misses_.fetch_add(1, std::memory_order_relaxed) + 1;
  // With 8 misses this holds up to 32 reads (8 * 4 >= 32); at 33 a ninth miss is needed. Later
  // hits don't clear cold_, only Reset does.
  if (misses >= LeastMisses && misses * MissShare >= reads) cold_.store(true, std::memory_order_relaxed);
}

void CachePrefetch::Reset() {
  std::lock_guard lock(mutex_);
  waiting_.clear();
  cold_.store(false, std::memory_order_relaxed);
  reads_.store(0, std::memory_order_relaxed);
  misses_.store(0, std::memory_order_relaxed);
}

void CachePrefetch::Hint(std::string path) {
  if (!Cold()) return;
  {
    std::lock_guard lock(mutex_);
    if (waiting_.size() >= MostWaiting) return;
    waiting_.push_back(std::move(path));
    if (threads_.empty()) {
      for (unsigned i = 0; i < Threads; ++i) threads_.emplace_back([this] { Work(); });
    }
  }
  hinted_.notify_one();
}

// Opens each hinted file without blocking on a FIFO, asks the kernel to read
// its first part (as much as one readahead window) and closes it at once.
void CachePrefetch::Work() {
  for (;;) {
    std::string path;
    {
      std::unique_lock lock(mutex_);
      hinted_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
      if (stopping_) return;
      path = std::move(waiting_.front());
      waiting_.pop_front();
    }
    // From here the lock is released, so a slow open holds up neither Hint nor the other threads.
    taken_.fetch_add(1, std::memory_order_relaxed);
    const int fd = OpenAnyLength(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
    ::close(fd);
  }
}

}  // namespace trovask
