/*
 * Builds the trigram index of a folder's files, taking over from an earlier index whatever has not
 * changed. BuildIndex lists the tree, sorts it by device and inode, and splits it into files whose
 * identity the old index already holds and files to read. ReadAll reads the latter on several
 * threads, after which a new file table gives each recorded file its position. MergedPostings then
 * joins the old lists, renumbered, with the new ones, and WriteIndexFile draws them from it in
 * ascending order. Prepare must have run before the first Next. When the old index proves damaged,
 * the build starts over without it.
 */
#include "engine/index/IndexBuilder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <mutex>
#include <thread>

#include "engine/index/Trigrams.h"
#include "engine/threads/ThreadLimit.h"

namespace trovask {

namespace {

// The identity is the one seen while listing; ReadAll compares it with the one after reading to
// notice a change.
struct TreeFile {
  std::string Path;
  FileIdentity Identity;
};

// Times become one count of nanoseconds: 2 s and 5 ns give 2000000005. The LL factor keeps the
// product in 64 bits.
FileIdentity IdentityOfStat(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::uint64_t>(st.st_size), st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec,
          st.st_ctim.tv_sec * 1'000'000'000LL + st.st_ctim.tv_nsec};
}

// Every regular file of the tree, as a search with subfolders reaches them:
// folders whose names begin with a dot and links to folders are not
// entered; nor are other file systems (their files are simply read by searches).
void ListTree(const std::string& folder, std::uint64_t device, std::vector<TreeFile>& files) {
  DIR* dir = ::opendir(folder.c_str());
  // A folder that cannot be opened adds nothing, and the listing goes on.
  if (!dir) return;
  // Subfolders are entered only after closedir, so that a deep tree holds one open folder at a
  // time and not one per level.
  std::vector<std::string> subfolders;
  const std::string prefix = folder == "/" ? folder : folder + "/";
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    // An entry that went away since readdir is passed over. The link itself is examined first, so
    // that a link to a folder is not taken for a folder.
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if (name[0] != '.' && static_cast<std::uint64_t>(st.st_dev) == device) subfolders.push_back(prefix + entry->d_name);
      continue;
    }
    // From here st describes the link's target. A link to a file so gets the file's own identity,
    // which lets BuildIndex drop the duplicate; a link to a folder fails the test for a regular
    // file.
    if (S_ISLNK(st.st_mode) && ::fstatat(::dirfd(dir), entry->d_name, &st, 0) != 0) continue;
    if (S_ISREG(st.st_mode)) files.push_back({prefix + entry->d_name, IdentityOfStat(st)});
  }
  ::closedir(dir);
  for (const std::string& subfolder : subfolders) ListTree(subfolder, device, files);
}

// File systems whose status cannot vouch for the bytes: a client may cache
// it while another machine changes the file (NFS, SMB, Ceph, 9P, FUSE), or
// it keeps no change time of its own, only a time in two-second steps
// (FAT, exFAT).
bool StatusMayLag(const char* folder) {
  struct statfs fs {};
  // When the kind of file system cannot be learned, the answer is the cautious one and no index is
  // built.
  if (::statfs(folder, &fs) != 0) return true;
  // Where long has 32 bits, a value such as 0xFF534D42 would be negative in a signed f_type; the
  // cast makes it equal to the constant.
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969:      // NFS
    case 0xFE534D42:  // SMB2
    case 0xFF534D42:  // CIFS
    case 0x517B:      // SMB
    case 0x00C36400:  // Ceph
    case 0x01021997:  // 9P
    case 0x65735546:  // FUSE
    case 0x4D44:      // FAT
    case 0x2011BAB0:  // exFAT
      return true;
    default: return false;
  }
}

// Size and times are left out on purpose of the order: two entries of which neither comes before
// the other are the same file, whatever its state.
bool ByIdentity(const FileIdentity& a, const FileIdentity& b) {
  return a.Device != b.Device ? a.Device < b.Device : a.Inode < b.Inode;
}

// What reading one file gave: its trigrams, coded as gaps.
struct ReadFile {
  FileIdentity Identity;
  std::string Trigrams;
  std::uint64_t Bytes = 0;
  // Stays false for a file that could not be read or was changing; such a file gets no place in
  // the index.
  bool Recorded = false;
  std::uint64_t Flags = 0;
};

// The trigrams must ascend, or the unsigned difference would wrap. 100, 130, 131 are stored as
// 100, 30, 1, and small gaps take fewer bytes.
void CodeTrigrams(const std::vector<std::uint32_t>& trigrams, std::string& out) {
  std::uint32_t last = 0;
  for (const std::uint32_t t : trigrams) {
    PutVarint(out, t - last);
    last = t;
  }
}

// Undoes CodeTrigrams with a running sum: the gaps 100, 30, 1 give back 100, 130, 131.
template <typename Each>
void EachCoded(const std::string& coded, Each each) {
  const auto* data = reinterpret_cast<const unsigned char*>(coded.data());
  std::uint32_t last = 0;
  std::size_t at = 0;
  // Coded by CodeTrigrams in this build: every value is whole.
  for (std::uint64_t gap; GetVarint(data, coded.size(), at, gap);) {
    last += static_cast<std::uint32_t>(gap);
    each(last);
  }
}

// Reads the files on several threads.
void ReadAll(FileSystem& files, const std::vector<TreeFile>& toRead, std::vector<ReadFile>& read,
             std::int64_t settledBefore, unsigned threads, const IndexProgress& progress,
             const std::atomic<bool>* cancelled) {
  // Sized before the threads start and not after: each thread writes only the elements it has
  // claimed, so no lock is needed.
  read.resize(toRead.size());
  // next hands out files, done counts the finished ones for the progress loop.
  std::atomic<std::size_t> next{0}, done{0};
  auto work = [&] {
    TrigramCollector collector;
    std::vector<std::uint32_t> trigrams;
    // done is raised in the loop's header so that a `continue` counts too; otherwise one
    // unreadable file would keep the progress loop waiting for ever.
    for (std::size_t at; (at = next.fetch_add(1)) < toRead.size(); done.fetch_add(1)) {
      if (cancelled && cancelled->load(std::memory_order_relaxed)) {
        // Moving next to the end stops the other threads from claiming more, and moving done there
        // ends the progress loop.
        next = toRead.size();
        done = toRead.size();
        break;
      }
      const TreeFile& file = toRead[at];
      ReadFile& out = read[at];
      out.Identity = file.Identity;
      int error = 0;
      auto reader = files.OpenFile(file.Path, error);
      if (!reader) continue;
      const TrigramCollector::Outcome outcome = collector.Collect(*reader, trigrams, out.Bytes);
      const bool closed = reader->Close();
      // With a build started at 1000 s and a settling time of 2 s, a file changed at 999 s is left
      // out: a further change could fall into the same step of the file system's clock and leave
      // the identity as it was.
      FileIdentity after;
      // Recorded only when it was not changed while read, nor just before.
      if (outcome == TrigramCollector::Outcome::ReadFailed || !closed || !IdentityOfPath(file.Path.c_str(), after) ||
          !(after == file.Identity) || after.ChangedNs >= settledBefore)
        continue;
      // A file read without fault but with no trigram list is still recorded, under a flag in
      // place of postings.
      if (outcome == TrigramCollector::Outcome::Trigrams) CodeTrigrams(trigrams, out.Trigrams);
      else out.Flags = ReadByEverySearch;
      out.Recorded = true;
    }
  };
  std::vector<std::thread> started;
  // Counts from 1 because the last share of the work is done below, by the calling thread or by
  // `own`.
  for (unsigned n = 1; n < threads; ++n) started.emplace_back(work);
  if (!progress) {
    work();
  } else {
    // With a progress callback the calling thread only reports, so the callback is never called
    // from a worker.
    std::thread own(work);
    while (done.load() < toRead.size()) {
      progress(done.load(), toRead.size());
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    own.join();
    progress(toRead.size(), toRead.size());
  }
  // The workers use this function's locals by reference and must have ended before it returns.
  for (std::thread& thread : started) thread.join();
}

// The trigrams' posting lists in ascending order: the kept files' from the
// old index, their positions moved to the new table, merged with the read
// ones', coded ahead on every core, one range of trigrams at a time.
class MergedPostings : public PostingSource {
 public:
  // newStarts has one entry more than newTrigrams: the positions of newTrigrams[i] are
  // newPositions from newStarts[i] up to newStarts[i + 1]. previous may be null and is not owned.
  MergedPostings(const IndexFile* previous, std::vector<std::int64_t> moved, std::vector<std::uint32_t> newTrigrams,
                 std::vector<std::uint64_t> newStarts, std::vector<std::uint32_t> newPositions)
      : previous_(previous),
        moved_(std::move(moved)),
        newTrigrams_(std::move(newTrigrams)),
        newStarts_(std::move(newStarts)),
        newPositions_(std::move(newPositions)) {}

  // Codes every range; false when the old index proved damaged.
  bool Prepare(unsigned threads) {
    ranges_.resize(RangeCount);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
      std::vector<std::uint32_t> old, positions;
      for (std::size_t at; (at = next.fetch_add(1)) < RangeCount;) {
        // A damaged range does not stop the others; the flag is looked at once all threads have
        // ended.
        if (!Code(static_cast<std::uint32_t>(at), old, positions)) damaged_ = true;
      }
    };
    std::vector<std::thread> started;
    for (unsigned n = 1; n < threads; ++n) started.emplace_back(work);
    work();
    for (std::thread& thread : started) thread.join();
    return !damaged_;
  }

  // Ranges follow one another by trigram and each is ascending within, so the whole sequence is.
  // The bytes handed out are a view into the range, which a later call may free: the caller must
  // be done with them before it calls again.
  bool Next(CodedPostings& list) override {
    while (rangeAt_ < ranges_.size() && listAt_ >= ranges_[rangeAt_].Lists.size()) {
      ranges_[rangeAt_] = {};  // written: its memory goes
      ++rangeAt_;
      listAt_ = 0;
    }
    if (rangeAt_ >= ranges_.size()) return false;
    const Range& range = ranges_[rangeAt_];
    const Coded& coded = range.Lists[listAt_++];
    list = {coded.Trigram, coded.Count, std::string_view(range.Bytes).substr(coded.Offset, coded.Length), coded.Hash};
    return true;
  }
  // Tells damage in the old index from an error in writing, which leaves this false.
  bool Failed() const override { return damaged_; }

 private:
  static constexpr std::size_t RangeCount = 1024;
  // TrigramSpace must be a multiple of RangeCount, or the trigrams past the last range would be
  // coded by none.
  static constexpr std::uint32_t RangeWidth = TrigramSpace / RangeCount;

  // Holds an offset and not a view, because Range::Bytes may move in memory while later lists are
  // appended.
  struct Coded {
    std::uint32_t Trigram, Count;
    std::size_t Offset, Length;
    std::uint32_t Hash;
  };
  struct Range {
    std::string Bytes;
    std::vector<Coded> Lists;
  };

  // The lists of the trigrams in [range * RangeWidth, (range + 1) * RangeWidth).
  bool Code(std::uint32_t range, std::vector<std::uint32_t>& old, std::vector<std::uint32_t>& positions) {
    const std::uint32_t low = range * RangeWidth, high = low + RangeWidth;
    const TrigramEntry* oldAt = previous_ ? previous_->Entries() : nullptr;
    const TrigramEntry* oldEnd = previous_ ? oldAt + previous_->Header().TrigramCount : nullptr;
    const auto byTrigram = [](const TrigramEntry& e, std::uint32_t t) { return e.Trigram < t; };
    // Relies on the old entries being sorted by trigram, as newTrigrams_ is.
    if (previous_) oldAt = std::lower_bound(oldAt, oldEnd, low, byTrigram);
    auto newAt = std::lower_bound(newTrigrams_.begin(), newTrigrams_.end(), low);
    Range& out = ranges_[range];
    for (;;) {
      const bool oldLeft = oldAt != oldEnd && oldAt->Trigram < high;
      const bool newLeft = newAt != newTrigrams_.end() && *newAt < high;
      if (!oldLeft && !newLeft) return true;
      // The smaller of the two heads comes next; a side with nothing left in this range is not
      // read.
      const std::uint32_t trigram = !newLeft ? oldAt->Trigram : !oldLeft ? *newAt : std::min(oldAt->Trigram, *newAt);
      positions.clear();
      if (oldLeft && oldAt->Trigram == trigram) {
        // A list that cannot be decoded ends the range, and Prepare reports the damage.
        if (!previous_->PostingsOf(*oldAt++, old)) return false;
        for (const std::uint32_t position : old)
          if (moved_[position] >= 0) positions.push_back(static_cast<std::uint32_t>(moved_[position]));
      }
      if (newLeft && *newAt == trigram) {
        const std::size_t at = static_cast<std::size_t>(newAt - newTrigrams_.begin());
        const std::size_t middle = positions.size();
        positions.insert(positions.end(), newPositions_.begin() + static_cast<std::ptrdiff_t>(newStarts_[at]),
                         newPositions_.begin() + static_cast<std::ptrdiff_t>(newStarts_[at + 1]));
        // Both halves must ascend. Old positions 1, 3, 4 moved to 0, -1, 2 give 0, 2, and a newly
        // read file at 1 makes it 0, 1, 2.
        std::inplace_merge(positions.begin(), positions.begin() + static_cast<std::ptrdiff_t>(middle), positions.end());
        ++newAt;
      }
      // A trigram found only in files that were dropped gets no list.
      if (positions.empty()) continue;
      const std::size_t offset = out.Bytes.size();
      CodePostings(positions, out.Bytes);
      // Taken after CodePostings, since appending may move the bytes.
      const std::string_view bytes = std::string_view(out.Bytes).substr(offset);
      out.Lists.push_back({trigram, static_cast<std::uint32_t>(positions.size()), offset, bytes.size(),
                           PostingHash(bytes, trigram)});
    }
  }

  const IndexFile* previous_;
  std::vector<std::int64_t> moved_;  // old position to new, -1 when dropped
  std::vector<std::uint32_t> newTrigrams_;
  std::vector<std::uint64_t> newStarts_;
  std::vector<std::uint32_t> newPositions_;
  std::vector<Range> ranges_;
  std::size_t rangeAt_ = 0, listAt_ = 0;
  std::atomic<bool> damaged_{false};
};

}  // namespace

// The real-time clock, so that the result can be compared with the change times of files.
std::int64_t WallClockNs() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

bool IdentityOfPath(const char* path, FileIdentity& identity) { return IdentityAt(AT_FDCWD, path, identity); }

// Follows links, as ListTree does for links to files, so that both give the same identity. When it
// returns false, identity is left untouched.
bool IdentityAt(int folderFd, const char* name, FileIdentity& identity) {
  struct stat st {};
  if (::fstatat(folderFd, name, &st, 0) != 0 || !S_ISREG(st.st_mode)) return false;
  identity = IdentityOfStat(st);
  return true;
}

bool BuildIndex(const IndexBuildRequest& request, IndexBuildReport& report, std::string& reason) {
  // Taken before the listing, so that whatever changes during the build is later than this.
  const std::int64_t started = WallClockNs();
  struct stat rootStat {};
  if (::stat(request.Root.c_str(), &rootStat) != 0 || !S_ISDIR(rootStat.st_mode)) {
    reason = "not a folder";
    return false;
  }
  if (StatusMayLag(request.Root.c_str())) {
    reason = "a file system whose file status may not show every change (network, user-space, FAT)";
    return false;
  }
  std::vector<TreeFile> tree;
  ListTree(request.Root, static_cast<std::uint64_t>(rootStat.st_dev), tree);
  std::sort(tree.begin(), tree.end(), [](const TreeFile& a, const TreeFile& b) { return ByIdentity(a.Identity, b.Identity); });
  // A file reached twice (a hard link, a link to a file) is read once.
  tree.erase(std::unique(tree.begin(), tree.end(),
                         [](const TreeFile& a, const TreeFile& b) { return !ByIdentity(a.Identity, b.Identity) && !ByIdentity(b.Identity, a.Identity); }),
             tree.end());
  report = {};
  report.FilesSeen = tree.size();

  // Kept: recorded in the old index with the same identity.
  const IndexFile* previous = request.Previous;
  std::vector<std::int64_t> keptAt(tree.size(), -1);
  std::vector<TreeFile> toRead;
  for (std::size_t at = 0; at < tree.size(); ++at) {
    const FileIdentity& id = tree[at].Identity;
    const std::int64_t old = previous ? previous->Find(id.Device, id.Inode) : -1;
    // Find goes by device and inode alone; the comparison of the whole identity then notices a
    // changed size or time.
    if (old >= 0 && IdentityOf(previous->File(static_cast<std::size_t>(old))) == id) keptAt[at] = old;
    else toRead.push_back(tree[at]);
  }
  report.IndexBytes = previous ? previous->Header().TotalSize : 0;
  // The counts must agree too: with 5 files seen and kept out of 6 recorded, nothing is to be
  // read, but one file is gone and the table must be written anew.
  if (previous && toRead.empty() && report.FilesSeen == previous->FileCount()) {
    // Every file as recorded: the index stays as it is.
    report.FilesKept = report.FilesSeen;
    report.TextBytes = previous->Header().BytesRead;
    for (std::size_t at = 0; at < previous->FileCount(); ++at)
      if (previous->File(at).Flags & ReadByEverySearch) ++report.FilesLeftOut;
    return true;
  }
  std::vector<ReadFile> read;
  const unsigned threads = request.Threads ? request.Threads : std::min<unsigned>(UsableCores(), MostSearchThreads);
  ReadAll(*request.Files, toRead, read, started - request.Settled, std::max(threads, 1u), request.Progress, request.Cancelled);
  // Asked before the results are used, as a cancelled ReadAll leaves elements that were never
  // filled. Nothing has been written yet.
  if (request.Cancelled && request.Cancelled->load()) {
    reason = "cancelled";
    return false;
  }
  report.FilesRead = toRead.size();

  // The new file table, in identity order; where each old and each read file went.
  IndexContents contents;
  contents.Root = request.Root;
  contents.BuiltNs = started;
  contents.FilesSeen = tree.size();
  std::vector<std::int64_t> moved(previous ? previous->FileCount() : 0, -1);
  std::vector<std::pair<std::uint32_t, const ReadFile*>> readPlaced;
  // toRead was filled in tree order, so the results are taken in turn, one for each file not kept,
  // recorded or not.
  std::size_t readAt = 0;
  for (std::size_t at = 0; at < tree.size(); ++at) {
    // Left-out files take no position: with A kept, B unreadable and C read, A gets 0 and C gets
    // 1.
    const auto position = static_cast<std::uint32_t>(contents.Files.size());
    if (keptAt[at] >= 0) {
      moved[static_cast<std::size_t>(keptAt[at])] = position;
      contents.Files.push_back(previous->File(static_cast<std::size_t>(keptAt[at])));
      ++report.FilesKept;
      continue;
    }
    const ReadFile& file = read[readAt++];
    if (!file.Recorded) {
      ++report.FilesLeftOut;
      continue;
    }
    readPlaced.emplace_back(position, &file);
    contents.Files.push_back(RecordOf(file.Identity, file.Flags));
  }
  for (const FileRecord& file : contents.Files) {
    // Flagged files are in the table and still count as left out, since they have no postings.
    if (file.Flags & ReadByEverySearch) ++report.FilesLeftOut;
    else report.TextBytes += file.Size;
  }
  contents.BytesRead = report.TextBytes;

  // The read files' postings, by a counting sort on the trigram.
  std::vector<std::uint32_t> counts(TrigramSpace, 0);
  // The first pass only counts. If trigram 5 occurs in two files and 9 in one, newTrigrams becomes
  // {5, 9}, newStarts {0, 2, 3}, and slot maps 5 to 0 and 9 to 1.
  for (const auto& [position, file] : readPlaced) EachCoded(file->Trigrams, [&](std::uint32_t t) { ++counts[t]; });
  std::vector<std::uint32_t> newTrigrams;
  std::vector<std::uint64_t> newStarts{0};
  std::vector<std::uint32_t> slot(TrigramSpace, 0);
  for (std::uint32_t t = 0; t < TrigramSpace; ++t) {
    if (!counts[t]) continue;
    slot[t] = static_cast<std::uint32_t>(newTrigrams.size());
    newTrigrams.push_back(t);
    newStarts.push_back(newStarts.back() + counts[t]);
  }
  counts = {};
  // The next free place of each trigram, in a copy because MergedPostings still needs newStarts
  // unchanged.
  std::vector<std::uint64_t> fill(newStarts.begin(), newStarts.end() - 1);
  std::vector<std::uint32_t> newPositions(newStarts.back());
  // readPlaced is in order of position, so each trigram's positions come out ascending without a
  // sort, as the merge requires.
  for (const auto& [position, file] : readPlaced)
    EachCoded(file->Trigrams, [&, position = position](std::uint32_t t) { newPositions[fill[slot[t]]++] = position; });
  slot = {};
  fill = {};
  // The pointers in readPlaced are invalid from here on; both passes over them must come before.
  read = {};

  MergedPostings postings(previous, std::move(moved), std::move(newTrigrams), std::move(newStarts), std::move(newPositions));
  // Prepare comes first, so that damage in the old index is found before any writing begins.
  if (!postings.Prepare(std::max(threads, 1u)) || !WriteIndexFile(request.IndexPath, contents, postings, reason)) {
    if (!postings.Failed()) return false;
    // The old index was damaged after all: build anew from the tree alone.
    IndexBuildRequest fresh = request;
    // The second run cannot come back here: without an old index there is no list that could prove
    // damaged.
    fresh.Previous = nullptr;
    return BuildIndex(fresh, report, reason);
  }
  struct stat written {};
  // If the size cannot be read, the build still succeeds and the report keeps the figure set
  // earlier.
  if (::stat(request.IndexPath.c_str(), &written) == 0) report.IndexBytes = static_cast<std::uint64_t>(written.st_size);
  return true;
}

}  // namespace trovask
