// Opening one thread's files relative to their folder's handle.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/file/FileOpener.h"
#include "engine/posix/PosixFileSystem.h"

namespace trovask {

// Keeps an O_PATH handle of the folder of the last file opened while the
// files come from the same folder, and opens each by its name alone: the
// kernel then looks up one name, not the whole path. A path without a
// folder, or whose folder cannot be held open, is opened whole, whose open
// tells why it fails. The readers are those of files.OpenPath, with cache.
class FolderHandleOpener : public FileOpener {
 public:
  FolderHandleOpener(PosixFileSystem& files, CachePrefetch* cache) : files_(files), cache_(cache) {}
  ~FolderHandleOpener() override { Let(); }
  FolderHandleOpener(const FolderHandleOpener&) = delete;
  FolderHandleOpener& operator=(const FolderHandleOpener&) = delete;

  std::unique_ptr<FileReader> Open(const std::string& path, int& error) override;

 private:
  void Keep(std::string_view folder);
  void Let();

  PosixFileSystem& files_;
  CachePrefetch* const cache_;
  std::string folder_;
  int folderFd_ = -1;
};

}  // namespace trovask
