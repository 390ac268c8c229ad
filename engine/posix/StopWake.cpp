#include "engine/posix/StopWake.h"

#include <poll.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>

namespace trovask {

namespace {

std::atomic<int> wake{-1};

}  // namespace

void SetStopWake(int fd) { wake.store(fd); }

Wait WaitUntilReady(int fd, short events) {
  const int wakeFd = wake.load();
  if (wakeFd < 0) return Wait::Ready;
  // The stop's pipe is never drained: once written to, the poll returns at
  // once, with fd's readiness of that moment.
  pollfd fds[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
  for (;;) {
    const int ready = ::poll(fds, 2, -1);
    if (ready < 0 && errno == EINTR) continue;
    // An error or a hang-up on fd is for the read or write to report.
    if (fds[0].revents != 0 || ready < 0) return Wait::Ready;
    return Wait::Stopped;
  }
}

bool MayBlock(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

}  // namespace trovask
