#include "ui/WindowFileSystem.h"

using trovask::FileReader;

namespace {

class HookedReader : public FileReader {
 public:
  HookedReader(std::unique_ptr<FileReader> inner, const TWindowFileSystem::ReadHook& onRead)
      : inner_(std::move(inner)), onRead_(onRead) {}

  std::size_t Read(unsigned char* buffer, std::size_t size) override {
    const std::size_t read = inner_->Read(buffer, size);
    if (onRead_) onRead_();
    return read;
  }
  bool ReadFailed() const override { return inner_->ReadFailed(); }
  bool Close() override { return inner_->Close(); }

 private:
  std::unique_ptr<FileReader> inner_;
  const TWindowFileSystem::ReadHook& onRead_;
};

}  // namespace

std::unique_ptr<trovask::DirectorySearch> TWindowFileSystem::FindEntries(const trovask::Text& pattern) {
  return inner_.FindEntries(pattern);
}

std::unique_ptr<FileReader> TWindowFileSystem::OpenRead(const trovask::Text& path) {
  std::unique_ptr<FileReader> reader = inner_.OpenRead(path);
  if (!reader) return nullptr;
  return std::make_unique<HookedReader>(std::move(reader), onRead_);
}
