/*
 * Splits each path at its last slash and opens the bare name against a folder descriptor kept
 * between calls, replaced when the folder text changes.
 */
#include "engine/posix/FolderHandleOpener.h"

#include <fcntl.h>
#include <unistd.h>

#include "engine/posix/PosixPath.h"

namespace trovask {

std::unique_ptr<FileReader> FolderHandleOpener::Open(const std::string& path, int& error) {
  const std::size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash + 1 < path.size()) {
    const std::string_view folder(path.data(), slash + 1);
    // After a failed folder open the descriptor stays -1, so the next file there tries again.
    if (folderFd_ < 0 || folder != folder_) Keep(folder);
    if (folderFd_ >= 0) return files_.OpenInFolder(folderFd_, path.c_str() + slash + 1, error, cache_);
  }
  return files_.OpenPath(path, error, cache_);
}

void FolderHandleOpener::Keep(std::string_view folder) {
  // Closes the old handle first, so at most one is held.
  Let();
  folder_.assign(folder);
  folderFd_ = OpenAnyLength(folder_, O_PATH | O_DIRECTORY | O_CLOEXEC);  // no read right needed
}

void FolderHandleOpener::Let() {
  if (folderFd_ >= 0) ::close(folderFd_);
  folderFd_ = -1;
}

}  // namespace trovask
