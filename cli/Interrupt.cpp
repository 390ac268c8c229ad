#include "cli/Interrupt.h"

#include <unistd.h>

#include <atomic>
#include <csignal>

namespace trovask {

namespace {

// The signal that asked the search to stop; 0 while none did. Read on the
// engine's threads as well, so an atomic (lock-free, hence safe in a handler).
std::atomic<int> interrupted{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnInterrupt(int signal) {
  if (interrupted.load() != 0) _exit(128 + signal);
  interrupted.store(signal);
}

}  // namespace

void InstallInterruptHandler() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int InterruptingSignal() { return interrupted.load(); }

bool StopAskedBySignal() { return interrupted.load(std::memory_order_relaxed) != 0; }

}  // namespace trovask
