// The page cache as tests see it: dropping a file's pages and asking whether
// its first page is back.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace trovask::testing {

// Writes the file's pages out and drops them from the cache. On a file
// system that keeps files in memory (tmpfs) they stay.
inline void DropPages(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fdatasync(fd);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

inline bool FirstPageCached(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  void* map = ::mmap(nullptr, 1, PROT_READ, MAP_SHARED, fd, 0);
  ::close(fd);
  if (map == MAP_FAILED) return false;
  unsigned char resident = 0;
  const bool cached = ::mincore(map, 1, &resident) == 0 && (resident & 1) != 0;
  ::munmap(map, 1);
  return cached;
}

// Waits, at most a few seconds, for the kernel to bring the first page in.
inline bool FirstPageComesIn(const std::string& path) {
  for (int i = 0; i < 500; ++i) {
    if (FirstPageCached(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace trovask::testing
