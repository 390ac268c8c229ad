// Starts reading, into the page cache, files that a search will open soon,
// once enough reads have found the cache cold (see NoteRead). Searching threads block on each
// read of a cold file, so a run with one thread per core leaves the device
// idle most of the time; a few threads of this kind open each file the walk
// has planned and ask the kernel to read it (posix_fadvise WILLNEED), which
// keeps several reads in flight without more threads searching. On a warm
// cache a hint costs one atomic load: hints are dropped until reads miss.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace trovask {

class CachePrefetch {
 public:
  CachePrefetch() = default;
  ~CachePrefetch();  // drops the hints not yet taken and joins the threads
  CachePrefetch(const CachePrefetch&) = delete;
  CachePrefetch& operator=(const CachePrefetch&) = delete;

  // A read asked the cache alone and found what it asked for there, or
  // missed. Hints are acted on once at least LeastMisses reads, and a
  // MissShare of them, missed: one miss proves little (a page evicted, or a
  // read-ahead mark the kernel will not act on without waiting, both miss
  // on a warm tree). Any thread.
  void NoteRead(bool missed);
  bool Cold() const { return cold_.load(std::memory_order_relaxed); }
  // A new search: the cache counts as warm again and waiting hints are dropped.
  void Reset();

  // The file at `path` will be opened soon: when the cache is cold, a thread
  // of this prefetch opens it and asks the kernel to read it.
  void Hint(std::string path);
  // The folder at `path` will be listed soon: when the cache is cold, a
  // thread of this prefetch reads its listing, so the walk finds it cached.
  void HintFolder(std::string path);

  // Hints taken so far (for tests).
  std::size_t HintsTaken() const { return taken_.load(std::memory_order_relaxed); }

  static constexpr unsigned Threads = 4;
  static constexpr std::size_t MostWaiting = 256;  // hints beyond this are dropped
  static constexpr std::size_t LeastMisses = 8;
  static constexpr std::size_t MissShare = 4;  // one read in four

 private:
  struct Waiting {
    std::string Path;
    bool Folder = false;
  };
  void Add(Waiting hint);
  void Work();

  std::atomic<bool> cold_{false};
  std::atomic<std::size_t> reads_{0}, misses_{0};
  std::atomic<std::size_t> taken_{0};
  std::mutex mutex_;
  std::condition_variable hinted_;
  std::deque<Waiting> waiting_;  // guarded by mutex_, as are the two below
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace trovask
