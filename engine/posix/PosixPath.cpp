#include "engine/posix/PosixPath.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

namespace trovask {

namespace {

// Once waiting for a free descriptor has not helped, the process holds its
// limit itself: later opens report the error at once instead of waiting.
std::atomic<bool> waitingForDescriptorsIsFutile{false};
constexpr int MostDescriptorWaits = 200;  // of a millisecond each

bool OutOfDescriptors(int error) { return error == EMFILE || error == ENFILE; }

}  // namespace

// A descriptor another thread is about to let go of is waited for a while.
int OpenAt(int folderFd, const char* path, int flags) {
  for (int waits = 0;;) {
    const int fd = ::openat(folderFd, path, flags, 0);
    if (fd >= 0 || errno == EINTR) {
      if (fd >= 0) return fd;
      continue;
    }
    if (!OutOfDescriptors(errno) || waitingForDescriptorsIsFutile.load(std::memory_order_relaxed)) return fd;
    if (waits == MostDescriptorWaits) {
      waitingForDescriptorsIsFutile.store(true, std::memory_order_relaxed);
      return fd;
    }
    ++waits;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

namespace {

void CloseKeepingErrno(int fd) {
  if (fd == AT_FDCWD) return;
  const int saved = errno;
  ::close(fd);
  errno = saved;
}

}  // namespace

int OpenAnyLength(const std::string& path, int flags) {
  constexpr std::size_t Limit = PATH_MAX - 1;  // bytes, without the terminating zero
  int folderFd = AT_FDCWD;
  std::size_t start = 0;
  while (path.size() - start > Limit) {
    // The longest run of whole names, separator included, that fits.
    const std::size_t cut = path.rfind('/', start + Limit - 1);
    if (cut == std::string::npos || cut < start) {
      CloseKeepingErrno(folderFd);
      errno = ENAMETOOLONG;
      return -1;
    }
    const std::string piece = path.substr(start, cut + 1 - start);
    // Only an O_PATH handle: it needs no read permission, as a whole path does not.
    const int next = OpenAt(folderFd, piece.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    CloseKeepingErrno(folderFd);
    if (next < 0) return -1;
    folderFd = next;
    start = path.find_first_not_of('/', cut);  // "a//b": the next piece must stay relative
    if (start == std::string::npos) start = path.size();
  }
  const int fd = OpenAt(folderFd, start == path.size() ? "." : path.c_str() + start, flags);
  CloseKeepingErrno(folderFd);
  return fd;
}

}  // namespace trovask
