#include "engine/index/IndexFilter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "engine/index/IndexBuilder.h"
#include "engine/index/Trigrams.h"

namespace trovask {

namespace {

using Bits = std::vector<std::uint64_t>;

// The files holding every trigram of the string; false when the index is damaged.
bool FilesHoldingAll(const IndexFile& index, const std::vector<std::uint32_t>& trigrams, Bits& bits) {
  std::vector<std::uint32_t> positions;
  bool first = true;
  for (const std::uint32_t trigram : trigrams) {
    if (!index.Postings(trigram, positions)) return false;
    Bits these(bits.size(), 0);
    for (const std::uint32_t position : positions) these[position >> 6] |= std::uint64_t{1} << (position & 63);
    if (first) bits = std::move(these);
    else
      for (std::size_t word = 0; word < bits.size(); ++word) bits[word] &= these[word];
    first = false;
  }
  return true;
}

}  // namespace

std::unique_ptr<IndexFilter> IndexFilter::For(std::shared_ptr<IndexFile> index, const SearchTerms& terms,
                                              const SearchOptions& options, std::string& note) {
  std::vector<std::vector<std::uint32_t>> needed;
  for (const SearchString& string : terms.Strings) {
    std::vector<std::uint32_t> trigrams = TrigramsOf(string.Bytes);
    // Any one string will do: one that the index cannot judge lets every file match.
    if (options.ORedStrings && trigrams.empty()) return nullptr;
    if (!trigrams.empty()) needed.push_back(std::move(trigrams));
  }
  if (needed.empty()) return nullptr;
  const std::size_t words = (index->FileCount() + 63) / 64;
  std::unique_ptr<IndexFilter> filter(new IndexFilter(std::move(index)));
  const IndexFile& file = *filter->index_;
  Bits& mayHold = filter->mayHold_;
  mayHold.assign(words, options.ORedStrings ? 0 : ~std::uint64_t{0});
  for (const auto& trigrams : needed) {
    Bits holding(words, 0);
    if (!FilesHoldingAll(file, trigrams, holding)) {
      note = "the index of " + std::string(file.Root()) + " is damaged; searching without it";
      return nullptr;
    }
    for (std::size_t word = 0; word < words; ++word) {
      if (options.ORedStrings) mayHold[word] |= holding[word];
      else mayHold[word] &= holding[word];
    }
  }
  return filter;
}

bool IndexFilter::Skips(int folderFd, const char* name) {
  FileIdentity identity;
  if (!IdentityAt(folderFd, name, identity)) return false;
  const std::int64_t position = index_->Find(identity.Device, identity.Inode);
  if (position < 0) {
    // Not recorded: new, or changed just before the build (a file that could
    // not be read then, and is as it was, is no change).
    if (identity.ChangedNs >= index_->Header().BuiltNs - SettledNs) changed_.fetch_add(1, std::memory_order_relaxed);
    return false;
  }
  const auto at = static_cast<std::size_t>(position);
  const FileRecord& record = index_->File(at);
  if (!(IdentityOf(record) == identity)) {
    changed_.fetch_add(1, std::memory_order_relaxed);
    return false;
  }
  if (MayHold(at) || (record.Flags & ReadByEverySearch)) return false;
  skipped_.fetch_add(1, std::memory_order_relaxed);
  return true;
}

IndexFolderProbe::~IndexFolderProbe() {
  if (fd_ >= 0) ::close(fd_);
}

bool IndexFolderProbe::Skips(const std::string& name) {
  if (!filter_) return false;
  if (!opened_) {
    opened_ = true;
    fd_ = ::open(folder_.empty() ? "." : folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  // A folder that cannot be opened so (a path too long): its files are read.
  return fd_ >= 0 && filter_->Skips(fd_, name.c_str());
}

}  // namespace trovask
