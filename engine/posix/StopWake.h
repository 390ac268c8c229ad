// A wait on a pipe, a socket or a terminal that the user's stop wakes: the
// program's signal handler writes to a pipe (SetStopWake), and a thread
// waiting to read standard input or to write standard output waits on that
// pipe too, so that a signal ends the wait whichever thread it reaches.
#pragma once

namespace trovask {

// fd: the reading end of the pipe that the handler writes a byte to once the
// search is to stop; -1: no such pipe (every wait is a plain one).
void SetStopWake(int fd);

enum class Wait : unsigned char { Ready, Stopped };
// Waits until fd is ready for `events` (POLLIN, POLLOUT) or the stop's pipe
// is written to. Once the stop was asked, only a descriptor that is ready at
// once is Ready.
Wait WaitUntilReady(int fd, short events);

// Whether a descriptor is one that a read or a write may wait on for long
// (a pipe, a socket, a terminal or another device), not a file.
bool MayBlock(int fd);

}  // namespace trovask
