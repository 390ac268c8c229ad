// The file system that the window searches: another one (the real one in the
// program) seen through a thin layer that lets the window act between reads,
// so that a listed line is painted while a long file is still being read,
// and that follows which file the engine has open, so that each listed line
// is known to come from a file or not.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "engine/FileSystem.h"
#include "ui/LineSources.h"

class TWindowFileSystem : public trovask::FileSystem {
 public:
  using ReadHook = std::function<void()>;

  // onRead runs after every read of a file; inner must outlive this.
  TWindowFileSystem(trovask::FileSystem& inner, ReadHook onRead);
  ~TWindowFileSystem() override;

  trovask::PathStyle Style() const override { return inner_.Style(); }
  std::unique_ptr<trovask::DirectorySearch> FindEntries(const trovask::Text& pattern) override;
  std::unique_ptr<trovask::FileReader> OpenRead(const trovask::Text& path) override;

  // What the line that the engine lists now is. The engine opens a file,
  // lists its heading at the first match, then the matching lines, and an
  // error line when the file cannot be opened, read or closed; everything
  // else it lists belongs to no file. Each call is one listed text.
  LineSource NextLineSource();

  // The states of the file the engine has open, as its reader reports them.
  enum class FileState { None, OpenFailed, Reading, ReadFailed, Closed, CloseFailed };
  void SetFileState(std::uint32_t file, FileState state);

 private:
  trovask::FileSystem& inner_;
  ReadHook onRead_;
  std::shared_ptr<TWindowFileSystem*> self_;  // lets readers outlive this safely
  FileState state_ = FileState::None;
  std::uint32_t file_ = 0;  // the number of the file last opened
  QString path_;
  bool headingListed_ = false;
};
