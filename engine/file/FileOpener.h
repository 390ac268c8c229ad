// Opening one thread's files in turn.
#pragma once

#include <memory>

#include "engine/file/FileSystem.h"

namespace trovask {

// Opens one thread's files, one after another in the walk's order: an
// opener may keep what one open found (the folder's handle) for the next.
// Used on one thread; what it keeps is let go when it is destroyed.
class FileOpener {
 public:
  virtual ~FileOpener() = default;
  // As FileSystem::OpenFile.
  virtual std::unique_ptr<FileReader> Open(const std::string& path, int& error) = 0;
};

// Opens each file by FileSystem::OpenFile: the opener of a file system that
// takes no hints.
class OpenerByPath : public FileOpener {
 public:
  explicit OpenerByPath(FileSystem& files) : files_(files) {}
  std::unique_ptr<FileReader> Open(const std::string& path, int& error) override { return files_.OpenFile(path, error); }

 private:
  FileSystem& files_;
};

}  // namespace trovask
