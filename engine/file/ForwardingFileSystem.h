// A file system that hands every call to another: the base of a decorator,
// which overrides what it changes and inherits the rest.
#pragma once

#include <memory>

#include "engine/file/FileSystem.h"

namespace trovask {

class ForwardingFileSystem : public FileSystem {
 public:
  // Over a file system that outlives this one.
  explicit ForwardingFileSystem(FileSystem& inner) : inner_(inner) {}
  // Over one that this one owns.
  explicit ForwardingFileSystem(std::unique_ptr<FileSystem> inner) : owned_(std::move(inner)), inner_(*owned_) {}

  PathStyle Style() const override { return inner_.Style(); }
  FolderListing ListFolder(const std::string& folder) override { return inner_.ListFolder(folder); }
  std::unique_ptr<FileReader> OpenFile(const std::string& path, int& error) override { return inner_.OpenFile(path, error); }
  int FolderError(const std::string& folder) override { return inner_.FolderError(folder); }
  bool NamesIgnoreCase(const std::string& folder) override { return inner_.NamesIgnoreCase(folder); }
  std::unique_ptr<FileReader> OpenStandardInput(int& error) override { return inner_.OpenStandardInput(error); }
  std::unique_ptr<FileReader> OpenStream(const std::string& path, int& error) override {
    return inner_.OpenStream(path, error);
  }

 protected:
  FileSystem& Inner() const { return inner_; }

 private:
  std::unique_ptr<FileSystem> owned_;
  FileSystem& inner_;
};

}  // namespace trovask
