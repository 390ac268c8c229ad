/*
 * Attaches the prefetch to file opens when the inner file system is a POSIX one, and otherwise
 * forwards them plainly.
 */
#include "engine/posix/HintedFileSystem.h"

#include "engine/posix/FolderHandleOpener.h"

namespace trovask {

HintedFileSystem::HintedFileSystem(FileSystem& inner)
    : ForwardingFileSystem(inner), posix_(dynamic_cast<PosixFileSystem*>(&inner)) {}

// The parameter has been moved from by the time posix_ is set, so the cast goes through Inner().
HintedFileSystem::HintedFileSystem(std::unique_ptr<FileSystem> inner)
    : ForwardingFileSystem(std::move(inner)), posix_(dynamic_cast<PosixFileSystem*>(&Inner())) {}

std::unique_ptr<FileReader> HintedFileSystem::OpenFile(const std::string& path, int& error) {
  if (!posix_) return ForwardingFileSystem::OpenFile(path, error);
  return posix_->OpenPath(path, error, &prefetch_);
}

void HintedFileSystem::WillOpen(const std::string& path) {
  // Hint takes its path by value, so testing here first spares a string copy on a warm cache.
  if (prefetch_.Cold()) prefetch_.Hint(path);
}

void HintedFileSystem::WillList(const std::string& folder) {
  if (prefetch_.Cold()) prefetch_.HintFolder(folder);
}

std::unique_ptr<FileOpener> HintedFileSystem::MakeOpener() {
  if (!posix_) return std::make_unique<OpenerByPath>(*this);
  return std::make_unique<FolderHandleOpener>(*posix_, &prefetch_);
}

}  // namespace trovask
