#include "cli/OutputDevice.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "cli/Output.h"
#include "engine/posix/StopWake.h"

namespace trovask {

namespace {

constexpr std::size_t PipePage = 4096;  // a pipe holds its bytes in slots of a page

// Bytes a pipe of `capacity` bytes surely takes now without waiting: its
// free slots, counting the partly filled first and last ones as used. 0 when
// it may have none, or fd is no pipe (capacity 0).
std::size_t PipeRoom(int fd, std::size_t capacity) {
  int queued = 0;
  if (capacity == 0 || ::ioctl(fd, FIONREAD, &queued) != 0) return 0;
  const std::size_t slots = capacity / PipePage;
  const std::size_t used = queued == 0 ? 0 : static_cast<std::size_t>(queued) / PipePage + 2;
  return slots > used ? (slots - used) * PipePage : 0;
}

}  // namespace

// WriteFully, except that a write that would wait for room first waits so
// that the user's stop ends the wait (ECANCELED then, with what was written
// kept); after a wait, PIPE_BUF bytes go out, which a pipe with room takes
// whole.
int WriteWhenReady(int fd, std::size_t pipeCapacity, const char* data, std::size_t size) {
  while (size > 0) {
    std::size_t part = PipeRoom(fd, pipeCapacity);
    if (part == 0) {
      if (WaitUntilReady(fd, POLLOUT) == Wait::Stopped) return ECANCELED;
      part = PIPE_BUF;
    }
    part = std::min(part, size);
    if (const int error = WriteFully(fd, data, part)) return error;
    data += part;
    size -= part;
  }
  return 0;
}

std::size_t PipeCapacity(int fd) {
  const int capacity = ::fcntl(fd, F_GETPIPE_SZ);
  return capacity > 0 ? static_cast<std::size_t>(capacity) : 0;
}

bool WritesMayWait(int fd) { return MayBlock(fd); }

int WriteFully(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return EIO;  // a device that takes nothing would loop for ever
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

}  // namespace trovask
