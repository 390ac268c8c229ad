// What Output asks of the descriptor it writes to: cli/posix/ and
// cli/windows/ give it for their systems (WriteFully is in Output.h).
#pragma once

#include <cstddef>

namespace trovask {

// Whether a write to fd may wait for long (a pipe, a socket, a terminal),
// so that it should wait in a way the user's stop ends.
bool WritesMayWait(int fd);
// The capacity of the pipe fd is; 0 for anything else.
std::size_t PipeCapacity(int fd);
// WriteFully, except that a wait for room ends at the user's stop
// (ECANCELED, with what was written kept).
int WriteWhenReady(int fd, std::size_t pipeCapacity, const char* data, std::size_t size);

}  // namespace trovask
