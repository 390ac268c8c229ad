#include "cli/Interrupt.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

#include "engine/posix/StopWake.h"

namespace trovask {

namespace {

// The signal that asked the search to stop; 0 while none did. Read on the
// engine's threads as well, so an atomic (lock-free, hence safe in a handler).
std::atomic<int> interrupted{0};
static_assert(std::atomic<int>::is_always_lock_free);

// Written to once, by the first signal: waits on standard input and output
// wake on its reading end (see StopWake).
int wakeWrite = -1;

extern "C" void OnInterrupt(int signal) {
  if (interrupted.load() != 0) _exit(128 + signal);
  interrupted.store(signal);
  if (wakeWrite >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeWrite, &byte, 1);
  }
}

}  // namespace

void InstallInterruptHandler() {
  int wake[2];
  if (wakeWrite < 0 && ::pipe2(wake, O_CLOEXEC | O_NONBLOCK) == 0) {
    wakeWrite = wake[1];
    SetStopWake(wake[0]);
  }
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int InterruptingSignal() { return interrupted.load(); }

bool StopAskedBySignal() { return interrupted.load(std::memory_order_relaxed) != 0; }

}  // namespace trovask
