#include "engine/file/FileSystem.h"

namespace trovask {

namespace {

// The entries of a folder's listing that a mask matches, found as they are
// asked for: a caller often wants only the first.
class MatchingEntries : public DirectorySearch {
 public:
  MatchingEntries(FolderListing all, Text mask) : all_(std::move(all)), mask_(std::move(mask)) {}
  std::optional<DirEntry> Next() override {
    while (all_ && next_ < all_->size()) {
      const DirEntry& entry = (*all_)[next_++];
      if (MaskMatches(mask_, entry.Name)) return entry;
    }
    return std::nullopt;
  }

 private:
  FolderListing all_;
  const Text mask_;
  std::size_t next_ = 0;
};

}  // namespace

std::unique_ptr<DirectorySearch> FileSystem::FindEntries(const std::string& pattern) {
  const std::size_t separator = pattern.rfind(static_cast<char>(Style().Separator));
  const std::size_t maskStart = separator == std::string::npos ? 0 : separator + 1;
  return std::make_unique<MatchingEntries>(ListFolder(pattern.substr(0, maskStart)), FromUtf8(pattern.substr(maskStart)));
}

}  // namespace trovask
