#include "engine/posix/HintedFileSystem.h"

#include "engine/posix/FolderHandleOpener.h"

namespace trovask {

HintedFileSystem::HintedFileSystem(FileSystem& inner)
    : ForwardingFileSystem(inner), posix_(dynamic_cast<PosixFileSystem*>(&inner)) {}

HintedFileSystem::HintedFileSystem(std::unique_ptr<FileSystem> inner)
    : ForwardingFileSystem(std::move(inner)), posix_(dynamic_cast<PosixFileSystem*>(&Inner())) {}

std::unique_ptr<FileReader> HintedFileSystem::OpenFile(const Text& path, int& error) {
  if (!posix_) return ForwardingFileSystem::OpenFile(path, error);
  return posix_->OpenPath(ToUtf8(path), error, &prefetch_);
}

void HintedFileSystem::WillOpen(const Text& path) {
  if (prefetch_.Cold()) prefetch_.Hint(ToUtf8(path));
}

void HintedFileSystem::WillList(const Text& folder) {
  if (prefetch_.Cold()) prefetch_.HintFolder(ToUtf8(folder));
}

std::unique_ptr<FileOpener> HintedFileSystem::MakeOpener() {
  if (!posix_) return std::make_unique<OpenerByPath>(*this);
  return std::make_unique<FolderHandleOpener>(*posix_, &prefetch_);
}

}  // namespace trovask
