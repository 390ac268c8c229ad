// Ctrl-C, SIGTERM and SIGHUP: the first asks the search to stop (see
// StopAskedBySignal), which ends it within one read, and wakes a wait for
// standard input or for room on standard output (see StopWake); the second
// ends the process at once with 128 + its number. Installed with
// SA_RESTART, so that other system calls go on where they can.
#pragma once

namespace trovask {

void InstallInterruptHandler();
// The signal that asked the search to stop, 0 when none did.
int InterruptingSignal();
// Read on every searching thread.
bool StopAskedBySignal();

}  // namespace trovask
