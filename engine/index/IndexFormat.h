// The index file: what it holds and how it is laid out on disk.
//
// One file per indexed tree. Everything is little-endian and 8-byte aligned:
//   header | root path | file table | postings | trigram directory | trigram table
// The file table lists the files whose bytes were read, sorted by (device,
// inode), with the identity they had when read. The trigram table lists each
// trigram that occurs, sorted, with where its posting list lies: the
// positions in the file table of the files holding it, ascending, each as
// the variable-length coded gap from the one before. The directory gives,
// for each trigram's first two bytes, where its entries start and a hash of
// them, so a search checks only the part of the table it reads. The header,
// the root, the directory and the file table are hashed whole; each posting
// list has its own hash, checked when it is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trovask {

inline constexpr char IndexMagic[8] = {'T', 'R', 'V', 'S', 'K', 'I', 'D', 'X'};
inline constexpr std::uint32_t IndexVersion = 1;
// Trigrams are of bytes with a-z folded to upper case, so that one index
// serves searches with and without Ignore Case.
inline constexpr std::uint32_t TrigramSpace = 1u << 24;
inline constexpr std::uint32_t DirectoryBuckets = 1u << 16;

// What identifies a file's bytes: the system changes the change time
// whenever they change, and it cannot be set back.
struct FileIdentity {
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  std::uint64_t Size = 0;
  std::int64_t ModifiedNs = 0;
  std::int64_t ChangedNs = 0;
  bool operator==(const FileIdentity&) const = default;
};

struct IndexHeader {
  char Magic[8];
  std::uint32_t Version;
  std::uint32_t HeaderSize;
  std::uint64_t FileCount;
  std::uint64_t TrigramCount;
  std::uint64_t RootOffset, RootSize;
  std::uint64_t FilesOffset;
  std::uint64_t DirectoryOffset;
  std::uint64_t TrigramsOffset;
  std::uint64_t PostingsOffset, PostingsSize;
  std::uint64_t TotalSize;
  std::int64_t BuiltNs;          // when the build began
  std::uint64_t FilesSeen;       // files of the tree, read or not
  std::uint64_t BytesRead;       // bytes of the files in the file table
  std::uint64_t Hash;            // of the root, the file table and the directory
  std::uint64_t HeaderHash;      // of the header before this field
};

struct FileRecord {
  std::uint64_t Device, Inode, Size;
  std::int64_t ModifiedNs, ChangedNs;
  std::uint64_t Flags;
};
// The file's text is not recorded (a line too long, text that the reading
// rules pass over): every search reads it, and an update does not while its
// identity stays.
inline constexpr std::uint64_t ReadByEverySearch = 1;

struct DirectoryBucket {
  std::uint32_t First;  // index of the bucket's first entry in the trigram table
  std::uint32_t Hash;   // of the bucket's entries
};

struct TrigramEntry {
  std::uint32_t Trigram;
  std::uint32_t Count;     // files in the posting list
  std::uint64_t Offset;    // into the postings
  std::uint32_t Length;    // bytes of the posting list
  std::uint32_t PostingHash;
};

static_assert(sizeof(IndexHeader) % 8 == 0 && sizeof(FileRecord) == 48 && sizeof(TrigramEntry) == 24);

std::uint64_t HashBytes(const void* data, std::size_t size, std::uint64_t seed = 0);

inline void PutVarint(std::string& out, std::uint64_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<char>(value | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
}

// Reads one value that PutVarint wrote at data[at], moving `at` past it;
// false when the bytes end first or the value runs past 36 bits.
inline bool GetVarint(const unsigned char* data, std::size_t size, std::size_t& at, std::uint64_t& value) {
  value = 0;
  for (int shift = 0;; shift += 7) {
    if (at >= size || shift > 35) return false;
    const unsigned char byte = data[at++];
    value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
    if (!(byte & 0x80)) return true;
  }
}

// A posting list's file positions, ascending; false when the bytes are not
// a valid list of `count` positions below `limit`.
bool DecodePostings(const unsigned char* data, std::size_t size, std::uint32_t count, std::uint64_t limit,
                    std::vector<std::uint32_t>& out);

inline FileRecord RecordOf(const FileIdentity& id, std::uint64_t flags = 0) {
  return {id.Device, id.Inode, id.Size, id.ModifiedNs, id.ChangedNs, flags};
}
inline FileIdentity IdentityOf(const FileRecord& r) { return {r.Device, r.Inode, r.Size, r.ModifiedNs, r.ChangedNs}; }

// What an index file says, once mapped and checked.
class IndexFile {
 public:
  IndexFile() = default;
  IndexFile(const IndexFile&) = delete;
  IndexFile& operator=(const IndexFile&) = delete;
  ~IndexFile();

  // Maps and checks the file; false with a reason when it cannot be used
  // (missing, damaged, another version), and nothing else may then be
  // asked. Once per object. The file may be replaced meanwhile (the
  // program's builds rename a new file over it): the mapping keeps what was
  // opened.
  bool Open(const std::string& path, std::string& reason);

  const IndexHeader& Header() const { return *header_; }
  std::string_view Root() const { return root_; }
  std::size_t FileCount() const { return header_->FileCount; }
  const FileRecord& File(std::size_t at) const { return files_[at]; }
  // The file table's position of a file with this device and inode, or -1.
  std::int64_t Find(std::uint64_t device, std::uint64_t inode) const;
  // The positions of the files holding the trigram, ascending (empty when
  // none does); false when its part of the index is damaged.
  bool Postings(std::uint32_t trigram, std::vector<std::uint32_t>& out) const;
  // The trigram entries, Header().TrigramCount of them in ascending order,
  // for an update: each entry's list is checked as PostingsOf reads it (its
  // hash covers the trigram, its bytes and their count).
  const TrigramEntry* Entries() const { return entries_; }
  // As Postings, for one of Entries(); false when damaged.
  bool PostingsOf(const TrigramEntry& entry, std::vector<std::uint32_t>& out) const;

 private:
  const unsigned char* base_ = nullptr;
  std::size_t size_ = 0;
  const IndexHeader* header_ = nullptr;
  std::string_view root_;
  const FileRecord* files_ = nullptr;
  const DirectoryBucket* directory_ = nullptr;
  const TrigramEntry* entries_ = nullptr;
  const unsigned char* postings_ = nullptr;
};

// What an index file is written from.
struct IndexContents {
  std::string Root;
  std::int64_t BuiltNs = 0;
  std::uint64_t FilesSeen = 0;
  std::uint64_t BytesRead = 0;
  std::vector<FileRecord> Files;  // sorted by (device, inode)
};

// One trigram's posting list, coded (see CodePostings), with its hash.
struct CodedPostings {
  std::uint32_t Trigram = 0;
  std::uint32_t Count = 0;
  std::string_view Bytes;
  std::uint32_t Hash = 0;
};
// Appends the positions (ascending) as gaps; the first as itself plus one.
void CodePostings(const std::vector<std::uint32_t>& positions, std::string& out);
inline std::uint32_t PostingHash(std::string_view bytes, std::uint32_t trigram) {
  return static_cast<std::uint32_t>(HashBytes(bytes.data(), bytes.size(), trigram));
}

// Writes the index to `path` through a temporary file in the same folder,
// synced and then renamed over it, so that a reader sees the old index or
// the new one whole, and a failed write (a full disk) leaves the old one.
// The source hands out the trigrams' posting lists in ascending order of
// trigram (positions in contents.Files); Next returns false at the end.
// False with a reason when the index could not be written.
class PostingSource {
 public:
  virtual ~PostingSource() = default;
  virtual bool Next(CodedPostings& list) = 0;
  // The source could not give every list: nothing is written.
  virtual bool Failed() const { return false; }
};
bool WriteIndexFile(const std::string& path, const IndexContents& contents, PostingSource& source,
                    std::string& reason);

}  // namespace trovask
