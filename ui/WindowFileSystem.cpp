/*
 * Wraps another file system so that each opened file gets a number and a reader that reports back
 * under that number. OpenRead records the path and hands out the reader; its failed reads, close
 * and destruction then change one shared state, which NextLineSource turns into the kind of the
 * line being listed. Readers share a pointer cell with the file system, whose destructor nulls it,
 * so a late report is dropped.
 */
#include "ui/WindowFileSystem.h"

using trovask::FileReader;
using FileState = TWindowFileSystem::FileState;

namespace {

// A reader that tells the window about each read and how the file ends.
class WatchedReader : public FileReader {
 public:
  WatchedReader(std::unique_ptr<FileReader> inner, std::shared_ptr<TWindowFileSystem*> files,
                std::uint32_t file, const TWindowFileSystem::ReadHook& onRead)
      : inner_(std::move(inner)), files_(std::move(files)), file_(file), onRead_(onRead) {}
  ~WatchedReader() override { Tell(FileState::None); }

  std::size_t Read(unsigned char* buffer, std::size_t size) override {
    const std::size_t read = inner_->Read(buffer, size);
    if (inner_->ReadFailed()) Tell(FileState::ReadFailed);
    if (onRead_ && *files_) onRead_();
    return read;
  }
  bool ReadFailed() const override { return inner_->ReadFailed(); }
  bool Close() override {
    const bool closed = inner_->Close();
    Tell(closed ? FileState::Closed : FileState::CloseFailed);
    return closed;
  }

 private:
  void Tell(FileState state) const {
    if (*files_) (*files_)->SetFileState(file_, state);
  }

  std::unique_ptr<FileReader> inner_;
  std::shared_ptr<TWindowFileSystem*> files_;
  std::uint32_t file_;
  const TWindowFileSystem::ReadHook& onRead_;
};

}  // namespace

TWindowFileSystem::TWindowFileSystem(trovask::FileSystem& inner, ReadHook onRead)
    : inner_(inner), onRead_(std::move(onRead)), self_(std::make_shared<TWindowFileSystem*>(this)) {}

TWindowFileSystem::~TWindowFileSystem() { *self_ = nullptr; }

std::unique_ptr<trovask::DirectorySearch> TWindowFileSystem::FindEntries(const trovask::Text& pattern) {
  // A directory search belongs to no file, so texts listed after it count as Other.
  state_ = FileState::None;
  return inner_.FindEntries(pattern);
}

std::unique_ptr<FileReader> TWindowFileSystem::OpenRead(const trovask::Text& path) {
  // Counted before the open is tried, so a failed open has its own number too. Reports from older
  // readers stop matching: once file 2 is opened, a late Closed from file 1 changes nothing.
  ++file_;
  path_ = QString::fromStdU16String(path);
  headingListed_ = false;
  std::unique_ptr<FileReader> reader = inner_.OpenRead(path);
  if (!reader) {
    state_ = FileState::OpenFailed;
    return nullptr;
  }
  state_ = FileState::Reading;
  return std::make_unique<WatchedReader>(std::move(reader), self_, file_, onRead_);
}

// A reader that is closed or gone speaks only for its own file.
void TWindowFileSystem::SetFileState(std::uint32_t file, FileState state) {
  if (file == file_) state_ = state;
}

LineSource TWindowFileSystem::NextLineSource() {
  LineSource source{ListedKind::Other, file_, path_};
  switch (state_) {
    case FileState::Reading:
      // The first text after a successful open is the Heading; further ones are Line while the
      // state stays Reading.
      source.Kind = headingListed_ ? ListedKind::Line : ListedKind::Heading;
      headingListed_ = true;
      break;
    case FileState::OpenFailed:
    case FileState::ReadFailed:
    case FileState::CloseFailed:
      source.Kind = ListedKind::Error;
      state_ = FileState::None;  // one error line per failure
      break;
    default:
      break;
  }
  return source;
}
