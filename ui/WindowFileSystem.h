// The file system that the window searches: another one (the real one in the
// program) seen through a thin layer that lets the window act between reads,
// so that a listed line is painted while a long file is still being read.
#pragma once

#include <functional>

#include "engine/FileSystem.h"

class TWindowFileSystem : public trovask::FileSystem {
 public:
  using ReadHook = std::function<void()>;

  // onRead runs after every read of a file; inner must outlive this.
  TWindowFileSystem(trovask::FileSystem& inner, ReadHook onRead)
      : inner_(inner), onRead_(std::move(onRead)) {}

  trovask::PathStyle Style() const override { return inner_.Style(); }
  std::unique_ptr<trovask::DirectorySearch> FindEntries(const trovask::Text& pattern) override;
  std::unique_ptr<trovask::FileReader> OpenRead(const trovask::Text& path) override;

 private:
  trovask::FileSystem& inner_;
  ReadHook onRead_;
};
