// A directory search over a listing that was read whole and sorted.
#pragma once

#include <vector>

#include "engine/file/FileSystem.h"

namespace trovask {

class ListedEntries : public DirectorySearch {
 public:
  explicit ListedEntries(std::vector<DirEntry> entries) : entries_(std::move(entries)) {}
  std::optional<DirEntry> Next() override {
    if (next_ >= entries_.size()) return std::nullopt;
    return std::move(entries_[next_++]);
  }

 private:
  std::vector<DirEntry> entries_;
  std::size_t next_ = 0;
};

// Name order with a-z folded to upper case, ties broken by the name itself.
bool ComesBefore(const DirEntry& a, const DirEntry& b);

}  // namespace trovask
