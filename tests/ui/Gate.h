// A one-shot gate between a test and the engine's thread: the engine's side
// waits until the test opens it, for a few seconds at most.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

class Gate {
 public:
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    opened_.notify_all();
  }
  // False when the gate stayed shut.
  bool WaitOpen() {
    std::unique_lock lock(mutex_);
    return opened_.wait_for(lock, std::chrono::seconds(5), [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};
