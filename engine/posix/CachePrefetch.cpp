#include "engine/posix/CachePrefetch.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include "engine/posix/PosixPath.h"

namespace trovask {

CachePrefetch::~CachePrefetch() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    waiting_.clear();
  }
  hinted_.notify_all();
  for (auto& thread : threads_) thread.join();
}

void CachePrefetch::NoteRead(bool missed) {
  const std::size_t reads = reads_.fetch_add(1, std::memory_order_relaxed) + 1;
  if (!missed) return;
  const std::size_t misses = misses_.fetch_add(1, std::memory_order_relaxed) + 1;
  if (misses >= LeastMisses && misses * MissShare >= reads) cold_.store(true, std::memory_order_relaxed);
}

void CachePrefetch::Reset() {
  std::lock_guard lock(mutex_);
  waiting_.clear();
  cold_.store(false, std::memory_order_relaxed);
  reads_.store(0, std::memory_order_relaxed);
  misses_.store(0, std::memory_order_relaxed);
}

void CachePrefetch::Hint(std::string path) { Add({std::move(path), false}); }

void CachePrefetch::HintFolder(std::string path) { Add({std::move(path), true}); }

void CachePrefetch::Add(Waiting hint) {
  if (!Cold()) return;
  {
    std::lock_guard lock(mutex_);
    if (waiting_.size() >= MostWaiting) return;
    waiting_.push_back(std::move(hint));
    if (threads_.empty()) {
      for (unsigned i = 0; i < Threads; ++i) threads_.emplace_back([this] { Work(); });
    }
  }
  hinted_.notify_one();
}

namespace {

// Asks the kernel to read the file into the page cache; a FIFO cannot block the open.
void ReadFileAhead(const std::string& path) {
  const int fd = OpenAnyLength(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
  ::close(fd);
}

// Reads the folder's listing to its end and drops it: the kernel keeps it cached.
void ReadFolderAhead(const std::string& path) {
  const int fd = OpenAnyLength(path, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  alignas(dirent64) char entries[32 * 1024];
  while (::getdents64(fd, entries, sizeof entries) > 0) {
  }
  ::close(fd);
}

}  // namespace

// Takes the hints in the order given, each on one of the prefetch's threads.
void CachePrefetch::Work() {
  for (;;) {
    Waiting hint;
    {
      std::unique_lock lock(mutex_);
      hinted_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
      if (stopping_) return;
      hint = std::move(waiting_.front());
      waiting_.pop_front();
    }
    taken_.fetch_add(1, std::memory_order_relaxed);
    if (hint.Folder) {
      ReadFolderAhead(hint.Path);
    } else {
      ReadFileAhead(hint.Path);
    }
  }
}

}  // namespace trovask
