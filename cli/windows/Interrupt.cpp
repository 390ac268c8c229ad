#include "cli/Interrupt.h"

#include <windows.h>

#include <atomic>

namespace trovask {

namespace {

// The console's events as the Linux tool's signals, for the same exit
// statuses: Ctrl-C and Ctrl-Break are SIGINT (130), closing the console
// SIGHUP (129), logging off and shutting down SIGTERM (143).
constexpr int SigHup = 1, SigInt = 2, SigTerm = 15;

// The signal that asked the search to stop; 0 while none did. The handler
// runs on a thread of its own, which the system starts for each event.
std::atomic<int> interrupted{0};

int SignalOf(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: return SigInt;
    case CTRL_CLOSE_EVENT: return SigHup;
    default: return SigTerm;
  }
}

// The thread that reads standard input and writes what is found, whose
// waits for a pipe the first event ends (see below).
HANDLE mainThread = nullptr;

// The first event asks the search to stop and ends a read or write that the
// main thread waits in (CancelSynchronousIo: the read of a pipe that gives
// nothing, the write to a reader that takes nothing), as the Linux tool's
// signal does; the second ends the process at once with 128 + its number.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  const int signal = SignalOf(event);
  if (interrupted.load() != 0) ::TerminateProcess(::GetCurrentProcess(), 128 + signal);
  interrupted.store(signal);
  if (mainThread) ::CancelSynchronousIo(mainThread);
  // The system ends the process as soon as the handler of a close, log-off
  // or shutdown returns: it waits (within the system's own few seconds) for
  // the search to stop and the program to end with its status.
  if (signal != SigInt && mainThread) ::WaitForSingleObject(mainThread, 4000);
  return TRUE;
}

}  // namespace

void InstallInterruptHandler() {
  if (!mainThread)
    ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &mainThread, 0, FALSE,
                      DUPLICATE_SAME_ACCESS);
  ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

int InterruptingSignal() { return interrupted.load(); }

bool StopAskedBySignal() { return interrupted.load(std::memory_order_relaxed) != 0; }

}  // namespace trovask
