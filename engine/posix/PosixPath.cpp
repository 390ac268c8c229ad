#include "engine/posix/PosixPath.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>

namespace trovask {

namespace {

int OpenAt(int folderFd, const char* path, int flags) {
  for (;;) {
    const int fd = ::openat(folderFd, path, flags, 0);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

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
