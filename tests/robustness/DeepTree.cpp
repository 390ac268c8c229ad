#include "DeepTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace trovask::testing {

namespace {

constexpr int FolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW;

bool WriteFoundFile(int folderFd) {
  const int fd = ::openat(folderFd, "found.txt", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool written = ::write(fd, "hit\n", 4) == 4;
  return ::close(fd) == 0 && written;
}

// The first entry of a folder other than "." and "..", with its type; empty
// when there is none.
std::string FirstEntry(int folderFd, bool& isFolder) {
  const int fd = ::dup(folderFd);
  DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
  if (!dir) return {};
  std::string name;
  while (const dirent* d = ::readdir(dir)) {
    const std::string n = d->d_name;
    if (n == "." || n == "..") continue;
    struct stat info {};
    isFolder = ::fstatat(folderFd, d->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
    name = n;
    break;
  }
  ::closedir(dir);
  return name;
}

}  // namespace

bool MakeFolderChain(const std::string& top, const std::string& name, int depth, int fileEvery) {
  int fd = ::open(top.c_str(), FolderFlags);
  for (int level = 1; level <= depth && fd >= 0; ++level) {
    const int next = ::mkdirat(fd, name.c_str(), 0755) == 0 ? ::openat(fd, name.c_str(), FolderFlags) : -1;
    ::close(fd);
    fd = next;
    if (fd >= 0 && level % fileEvery == 0 && !WriteFoundFile(fd)) {
      ::close(fd);
      return false;
    }
  }
  return fd >= 0 && ::close(fd) == 0;
}

// Goes down to a folder's first subfolder until there is none, empties that
// folder, goes back up one level through "..", removes it, and so on.
bool RemoveDeepTree(const std::string& folder) {
  int fd = ::open(folder.c_str(), FolderFlags);
  std::vector<std::string> below;  // the names from `folder` down to the current folder
  while (fd >= 0) {
    bool isFolder = false;
    const std::string entry = FirstEntry(fd, isFolder);
    if (!entry.empty() && isFolder) {
      const int next = ::openat(fd, entry.c_str(), FolderFlags);
      ::close(fd);
      fd = next;
      below.push_back(entry);
    } else if (!entry.empty()) {
      if (::unlinkat(fd, entry.c_str(), 0) != 0) break;
    } else if (below.empty()) {
      ::close(fd);
      return ::rmdir(folder.c_str()) == 0;
    } else {
      const int parent = ::openat(fd, "..", FolderFlags);
      ::close(fd);
      fd = parent;
      if (fd < 0 || ::unlinkat(fd, below.back().c_str(), AT_REMOVEDIR) != 0) break;
      below.pop_back();
    }
  }
  if (fd >= 0) ::close(fd);
  return false;
}

}  // namespace trovask::testing
