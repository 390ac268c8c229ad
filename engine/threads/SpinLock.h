// A lock for critical sections of a few hundred instructions taken by many
// threads at once: a waiting thread spins instead of sleeping in the kernel,
// whose wake-up would cost more than the section itself.
#pragma once

#include <atomic>
#include <thread>

namespace trovask {

// Tells the processor that the thread spins (x86's PAUSE): the other thread
// of its core runs on meanwhile.
inline void SpinPause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

class SpinLock {
 public:
  void lock() {
    for (unsigned spins = 0; locked_.exchange(true, std::memory_order_acquire);) {
      while (locked_.load(std::memory_order_relaxed)) {
        if (++spins < 256)
          SpinPause();
        else
          std::this_thread::yield();  // its holder may have been preempted
      }
    }
  }
  bool try_lock() {
    return !locked_.load(std::memory_order_relaxed) && !locked_.exchange(true, std::memory_order_acquire);
  }
  void unlock() { locked_.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> locked_{false};
};

}  // namespace trovask
