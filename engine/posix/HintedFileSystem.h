// A file system that takes the walk's hints: the one the programs search.
#pragma once

#include <memory>

#include "engine/file/ForwardingFileSystem.h"
#include "engine/file/WalkHints.h"
#include "engine/posix/CachePrefetch.h"
#include "engine/posix/PosixFileSystem.h"

namespace trovask {

// Decorates another file system, whose listings, folder status, standard
// input and path style it hands on unchanged. Over a PosixFileSystem it
// makes the walk faster in two ways, and what a search finds stays the same:
// - each searching thread opens its files through a FolderHandleOpener;
// - its readers tell a CachePrefetch whether the page cache held what they
//   asked for, and once it counts as cold, the files and folders the walk
//   announces are read into the cache ahead of their turn.
// It then opens files through PosixFileSystem::OpenPath and OpenInFolder,
// not through OpenFile, which a subclass may override. Over any other file
// system nothing finds the cache cold, and every call is handed on.
class HintedFileSystem final : public ForwardingFileSystem, public WalkHints {
 public:
  explicit HintedFileSystem(FileSystem& inner);
  explicit HintedFileSystem(std::unique_ptr<FileSystem> inner);

  std::unique_ptr<FileReader> OpenFile(const std::string& path, int& error) override;

  void SearchStarts() override { prefetch_.Reset(); }
  std::size_t HintsAhead() const override { return prefetch_.Cold() ? CachePrefetch::MostWaiting : 0; }
  void WillOpen(const std::string& path) override;
  void WillList(const std::string& folder) override;
  std::unique_ptr<FileOpener> MakeOpener() override;

 private:
  // The inner file system when it is the real one; nullptr otherwise.
  PosixFileSystem* const posix_;
  CachePrefetch prefetch_;
};

}  // namespace trovask
