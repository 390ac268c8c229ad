// What an index tells one search: which files cannot hold a matching line.
// A file is skipped unread only when its identity is the one the index
// recorded and its recorded trigrams lack some that every matching line
// needs; every other file is read and searched.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/api/SearchRequest.h"
#include "engine/index/IndexFormat.h"
#include "engine/match/SearchTerms.h"

namespace trovask {

class IndexFilter {
 public:
  // nullptr when the search's strings give the index nothing to go on (a
  // string shorter than three bytes among those of which any one will do,
  // or none of three bytes); also, with a note, when the index is damaged.
  static std::unique_ptr<IndexFilter> For(std::shared_ptr<IndexFile> index, const SearchTerms& terms,
                                          const SearchOptions& options, std::string& note);

  // Whether the file of this name in the folder open as folderFd can be
  // left unread. Called on several threads at once.
  bool Skips(int folderFd, const char* name);
  std::int64_t Skipped() const { return skipped_.load(std::memory_order_relaxed); }
  // Files asked of that were changed or made since the index was built.
  std::int64_t Changed() const { return changed_.load(std::memory_order_relaxed); }
  std::string_view Root() const { return index_->Root(); }

 private:
  explicit IndexFilter(std::shared_ptr<IndexFile> index) : index_(std::move(index)) {}
  bool MayHold(std::size_t position) const { return (mayHold_[position >> 6] >> (position & 63)) & 1; }

  std::shared_ptr<IndexFile> index_;
  std::vector<std::uint64_t> mayHold_;  // one bit per recorded file: it may hold a matching line
  std::atomic<std::int64_t> skipped_{0};
  std::atomic<std::int64_t> changed_{0};
};

// The files of one folder, asked of the index one by one: the folder is
// opened once (on first use), so that each file's status is had by its name.
class IndexFolderProbe {
 public:
  IndexFolderProbe(IndexFilter* filter, const std::string& folder) : filter_(filter), folder_(folder) {}
  ~IndexFolderProbe();
  IndexFolderProbe(const IndexFolderProbe&) = delete;
  IndexFolderProbe& operator=(const IndexFolderProbe&) = delete;
  // Whether the folder's file of this name can be left unread.
  bool Skips(const std::string& name);

 private:
  IndexFilter* filter_;
  const std::string& folder_;
  int fd_ = -1;
  bool opened_ = false;
};

}  // namespace trovask
