/*
 * Reads and writes index files, with both sides sharing the hash and the gap coding, so a change
 * to either has to suit both. Open maps a file, checks the header and the offsets in it, then
 * hashes the root, file table and directory. Find and Postings afterwards search the mapped tables
 * in place, and a trigram bucket or posting list is hashed when it is asked for, not at opening.
 * WriteIndexFile pulls coded lists from a PostingSource, streams them through IndexWriter, and
 * puts the header in place last, once the offsets and hashes are known.
 */
#include "engine/index/IndexFormat.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace trovask {

namespace {

// Both kinds of step can be undone (a shifted xor, a product with an odd number), so two different
// words cannot mix to the same value.
std::uint64_t Mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  return h;
}

// Checks nothing itself: the caller must already know that the offset lies inside the mapping and
// is aligned for T.
template <typename T>
const T* At(const unsigned char* base, std::uint64_t offset) {
  return reinterpret_cast<const T*>(base + offset);
}

// Whether [offset, offset + count * item) lies inside the file, 8-aligned.
bool Inside(std::uint64_t offset, std::uint64_t count, std::uint64_t item, std::size_t size) {
  if (offset % 8 != 0 || offset > size) return false;
  // Dividing the room left, rather than multiplying count by item, keeps a huge damaged count from
  // overflowing. With size 1000, offset 200 and 48-byte items, 800 / 48 is 16, so 17 items are
  // refused.
  return count <= (size - offset) / (item ? item : 1);
}

}  // namespace

// Hand-written: a checksum fast enough to check the file table at every
// search (zlib's crc32 is several times slower); it only detects damage.
std::uint64_t HashBytes(const void* data, std::size_t size, std::uint64_t seed) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  // The size is part of the start value because the tail is padded with zeros: one byte, and the
  // same byte followed by a zero byte, load equal tails but start from different values.
  std::uint64_t h = seed ^ (size * 0x9e3779b97f4a7c15ULL);
  std::size_t at = 0;
  for (; at + 8 <= size; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + at, 8);
    h = (h ^ Mix(word)) * 0x9e3779b97f4a7c15ULL;
  }
  std::uint64_t tail = 0;
  if (size > at) std::memcpy(&tail, bytes + at, size - at);  // an empty text may have no bytes at all
  h = (h ^ Mix(tail + 1)) * 0x9e3779b97f4a7c15ULL;
  return Mix(h);
}

bool DecodePostings(const unsigned char* data, std::size_t size, std::uint32_t count, std::uint64_t limit,
                    std::vector<std::uint32_t>& out) {
  out.clear();
  out.reserve(count);
  std::size_t at = 0;
  std::uint64_t last = 0;
  for (std::uint32_t n = 0; n < count; ++n) {
    std::uint64_t gap = 0;
    if (!GetVarint(data, size, at, gap)) return false;
    // The first position is coded as itself plus one, so that every gap is at least 1.
    const std::uint64_t position = last + gap - 1;
    // A gap of 0 would repeat or precede the last position. The gaps 1, 3, 1 decode to positions
    // 0, 3, 4; with a limit of 4 the last one is refused, so callers can use the results as file
    // table indexes.
    if (gap == 0 || position >= limit) return false;
    out.push_back(static_cast<std::uint32_t>(position));
    last = position + 1;
  }
  // Bytes left over after `count` positions mean that the count and the list disagree.
  return at == size;
}

void CodePostings(const std::vector<std::uint32_t>& positions, std::string& out) {
  std::uint64_t last = 0;
  for (const std::uint32_t position : positions) {
    // Positions must strictly ascend: a repeated one would be coded as gap 0, which DecodePostings
    // refuses.
    PutVarint(out, position - last + 1);
    last = position + 1;
  }
}

IndexFile::~IndexFile() {
  if (base_) ::munmap(const_cast<unsigned char*>(base_), size_);
}

bool IndexFile::Open(const std::string& path, std::string& reason) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  struct stat st {};
  // The header is read straight from the mapping below, so the file must hold at least that much.
  if (::fstat(fd, &st) != 0 || st.st_size < static_cast<off_t>(sizeof(IndexHeader))) {
    ::close(fd);
    reason = "the file is too short";
    return false;
  }
  size_ = static_cast<std::size_t>(st.st_size);
  void* map = ::mmap(nullptr, size_, PROT_READ, MAP_SHARED, fd, 0);
  ::close(fd);
  if (map == MAP_FAILED) {
    size_ = 0;
    reason = std::strerror(errno);
    return false;
  }
  // Set before the checks, so that the destructor unmaps the file even when one of them fails.
  base_ = static_cast<const unsigned char*>(map);
  header_ = At<IndexHeader>(base_, 0);
  const IndexHeader& h = *header_;
  if (std::memcmp(h.Magic, IndexMagic, sizeof IndexMagic) != 0) {
    reason = "not an index file";
    return false;
  }
  // Tested before the header's hash, since where that hash lies depends on the header's layout.
  if (h.Version != IndexVersion || h.HeaderSize != sizeof(IndexHeader)) {
    reason = "an index of another version";
    return false;
  }
  if (HashBytes(&h, offsetof(IndexHeader, HeaderHash)) != h.HeaderHash || h.TotalSize != size_) {
    reason = "the index is damaged";
    return false;
  }
  // These bounds must hold before the pointers below are formed and hashed. Postings are read as
  // bytes and need no alignment; the file count is capped because positions are 32 bits wide.
  if (!Inside(h.FilesOffset, h.FileCount, sizeof(FileRecord), size_) ||
      !Inside(h.DirectoryOffset, DirectoryBuckets + 1, sizeof(DirectoryBucket), size_) ||
      !Inside(h.TrigramsOffset, h.TrigramCount, sizeof(TrigramEntry), size_) || h.RootOffset > size_ ||
      h.RootSize > size_ - h.RootOffset || h.PostingsOffset > size_ || h.PostingsSize > size_ - h.PostingsOffset ||
      h.FileCount > UINT32_MAX || h.TrigramCount > TrigramSpace) {
    reason = "the index is damaged";
    return false;
  }
  root_ = std::string_view(reinterpret_cast<const char*>(base_ + h.RootOffset), h.RootSize);
  files_ = At<FileRecord>(base_, h.FilesOffset);
  directory_ = At<DirectoryBucket>(base_, h.DirectoryOffset);
  entries_ = At<TrigramEntry>(base_, h.TrigramsOffset);
  postings_ = base_ + h.PostingsOffset;
  // Each hash seeds the next, so the order root, file table, directory must match WriteBody.
  std::uint64_t hash = HashBytes(root_.data(), root_.size());
  hash = HashBytes(files_, h.FileCount * sizeof(FileRecord), hash);
  hash = HashBytes(directory_, (DirectoryBuckets + 1) * sizeof(DirectoryBucket), hash);
  // The extra last bucket marks the end of the trigram table, which lets Postings read bucket + 1
  // even for the highest bucket.
  if (hash != h.Hash || directory_[DirectoryBuckets].First != h.TrigramCount) {
    reason = "the index is damaged";
    return false;
  }
  return true;
}

std::int64_t IndexFile::Find(std::uint64_t device, std::uint64_t inode) const {
  const FileRecord* end = files_ + header_->FileCount;
  const FileRecord* found = std::lower_bound(files_, end, std::pair{device, inode}, [](const FileRecord& r, const auto& key) {
    return r.Device != key.first ? r.Device < key.first : r.Inode < key.second;
  });
  if (found == end || found->Device != device || found->Inode != inode) return -1;
  return found - files_;
}

bool IndexFile::Postings(std::uint32_t trigram, std::vector<std::uint32_t>& out) const {
  out.clear();
  // The top two bytes choose the bucket: 0x414243 falls in 0x4142. The trigram must be below
  // TrigramSpace to stay inside the directory.
  const std::uint32_t bucket = trigram >> 8;
  const std::uint32_t first = directory_[bucket].First, last = directory_[bucket + 1].First;
  if (first > last || last > header_->TrigramCount) return false;
  if (static_cast<std::uint32_t>(HashBytes(entries_ + first, (last - first) * sizeof(TrigramEntry))) !=
      directory_[bucket].Hash)
    return false;
  const TrigramEntry* end = entries_ + last;
  const TrigramEntry* entry = std::lower_bound(entries_ + first, end, trigram,
                                               [](const TrigramEntry& e, std::uint32_t t) { return e.Trigram < t; });
  // Absence is a sound answer, with `out` left empty; false is kept for damage.
  if (entry == end || entry->Trigram != trigram) return true;  // no file holds it
  return PostingsOf(*entry, out);
}

bool IndexFile::PostingsOf(const TrigramEntry& entry, std::vector<std::uint32_t>& out) const {
  const IndexHeader& h = *header_;
  if (entry.Offset > h.PostingsSize || entry.Length > h.PostingsSize - entry.Offset) return false;
  const unsigned char* data = postings_ + entry.Offset;
  // The trigram is the seed, so an intact list reached through another trigram's entry fails too.
  if (static_cast<std::uint32_t>(HashBytes(data, entry.Length, entry.Trigram)) != entry.PostingHash) return false;
  return DecodePostings(data, entry.Length, entry.Count, h.FileCount, out);
}

namespace {

// Buffered writes to the temporary file; the first failure is kept.
class IndexWriter {
 public:
  explicit IndexWriter(int fd) : fd_(fd) {}
  void Put(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    buffer_.append(bytes, size);
    // Counts buffered bytes as well, so Written gives the final file offset before anything is
    // flushed.
    written_ += size;
    if (buffer_.size() >= (1u << 20)) Flush();
  }
  void PadTo8() {
    static const char zeros[8] = {};
    // After 13 bytes this adds 3 zeros; the outer remainder turns 8 into 0 when already aligned.
    Put(zeros, (8 - written_ % 8) % 8);
  }
  std::uint64_t Written() const { return written_; }
  bool Flush() {
    std::size_t at = 0;
    while (error_ == 0 && at < buffer_.size()) {
      const ssize_t n = ::write(fd_, buffer_.data() + at, buffer_.size() - at);
      if (n < 0 && errno == EINTR) continue;
      // A write that takes nothing counts as a full disk, otherwise the loop would not end.
      if (n <= 0) error_ = n < 0 ? errno : ENOSPC;
      else at += static_cast<std::size_t>(n);
    }
    buffer_.clear();
    return error_ == 0;
  }
  bool PutAt(std::uint64_t offset, const void* data, std::size_t size) {
    // Flushed first so that the body is out before the header; pwrite leaves the descriptor's own
    // position alone.
    if (!Flush()) return false;
    if (::pwrite(fd_, data, size, static_cast<off_t>(offset)) != static_cast<ssize_t>(size)) error_ = errno ? errno : ENOSPC;
    return error_ == 0;
  }
  int Error() const { return error_; }

 private:
  int fd_;
  std::string buffer_;
  std::uint64_t written_ = 0;
  int error_ = 0;
};

bool WriteBody(IndexWriter& out, const IndexContents& contents, PostingSource& source, IndexHeader& h) {
  IndexHeader blank{};
  // Holds the header's place until WriteIndexFile overwrites it with the finished one.
  out.Put(&blank, sizeof blank);
  h.RootOffset = out.Written();
  h.RootSize = contents.Root.size();
  out.Put(contents.Root.data(), contents.Root.size());
  out.PadTo8();
  h.FilesOffset = out.Written();
  h.FileCount = contents.Files.size();
  out.Put(contents.Files.data(), contents.Files.size() * sizeof(FileRecord));
  h.PostingsOffset = out.Written();
  std::vector<TrigramEntry> entries;
  CodedPostings list;
  while (source.Next(list)) {
    if (list.Count == 0) continue;
    // The entry is made before the bytes are put, while Written still gives the list's start.
    entries.push_back({list.Trigram, list.Count, out.Written() - h.PostingsOffset,
                       static_cast<std::uint32_t>(list.Bytes.size()), list.Hash});
    out.Put(list.Bytes.data(), list.Bytes.size());
    if (out.Error()) return false;
  }
  if (source.Failed()) return false;
  h.PostingsSize = out.Written() - h.PostingsOffset;
  out.PadTo8();
  std::vector<DirectoryBucket> directory(DirectoryBuckets + 1);
  std::size_t at = 0;
  // Relies on entries ascending by trigram, as one pass hands them to buckets. The last round
  // finds none left and records the entry count as the end mark.
  for (std::uint32_t bucket = 0; bucket <= DirectoryBuckets; ++bucket) {
    const std::size_t first = at;
    while (at < entries.size() && (entries[at].Trigram >> 8) == bucket) ++at;
    directory[bucket] = {static_cast<std::uint32_t>(first),
                         static_cast<std::uint32_t>(HashBytes(entries.data() + first, (at - first) * sizeof(TrigramEntry)))};
  }
  h.DirectoryOffset = out.Written();
  out.Put(directory.data(), directory.size() * sizeof(DirectoryBucket));
  h.TrigramsOffset = out.Written();
  h.TrigramCount = entries.size();
  out.Put(entries.data(), entries.size() * sizeof(TrigramEntry));
  h.TotalSize = out.Written();
  std::uint64_t hash = HashBytes(contents.Root.data(), contents.Root.size());
  hash = HashBytes(contents.Files.data(), contents.Files.size() * sizeof(FileRecord), hash);
  h.Hash = HashBytes(directory.data(), directory.size() * sizeof(DirectoryBucket), hash);
  return out.Flush();
}

}  // namespace

bool WriteIndexFile(const std::string& path, const IndexContents& contents, PostingSource& source,
                    std::string& reason) {
  // Being in the same folder keeps the rename within one file system; the process id keeps
  // concurrent builders in different processes apart.
  const std::string temporary = path + ".tmp." + std::to_string(::getpid());
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  IndexWriter out(fd);
  IndexHeader h{};
  std::memcpy(h.Magic, IndexMagic, sizeof IndexMagic);
  h.Version = IndexVersion;
  h.HeaderSize = sizeof(IndexHeader);
  h.BuiltNs = contents.BuiltNs;
  h.FilesSeen = contents.FilesSeen;
  h.BytesRead = contents.BytesRead;
  bool written = WriteBody(out, contents, source, h);
  if (written) {
    h.HeaderHash = HashBytes(&h, offsetof(IndexHeader, HeaderHash));
    // Synced before the rename, so the real name is not given to data still waiting to reach the
    // disk.
    written = out.PutAt(0, &h, sizeof h) && ::fsync(fd) == 0;
  }
  // Picked up before close and unlink, which may change errno.
  const int error = out.Error() ? out.Error() : source.Failed() ? EIO : errno;
  if (::close(fd) != 0 && written) written = false;
  if (written && ::rename(temporary.c_str(), path.c_str()) == 0) return true;
  reason = std::strerror(error ? error : EIO);
  ::unlink(temporary.c_str());
  return false;
}

}  // namespace trovask
