// Builds the index of a folder tree, or brings one up to date: files whose
// identity has not changed keep what the old index recorded, the others are
// read again.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/file/FileSystem.h"
#include "engine/index/IndexFormat.h"

namespace trovask {

struct IndexBuildReport {
  std::uint64_t FilesSeen = 0;   // regular files of the tree
  std::uint64_t FilesRead = 0;   // read for this build
  std::uint64_t FilesKept = 0;   // taken over from the old index
  // Read by every search: unreadable, just changed, or with text that the
  // index cannot stand for (a line too long, text the reading rules pass over).
  std::uint64_t FilesLeftOut = 0;
  std::uint64_t IndexBytes = 0;
  std::uint64_t TextBytes = 0;   // of the recorded files
};

// Called now and then from the building thread: files read so far of those to read.
using IndexProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// A file changed this shortly before a build may change again within the
// same tick of its change time, unseen: it is read by every search instead.
inline constexpr std::int64_t SettledNs = 2'000'000'000;

struct IndexBuildRequest {
  FileSystem* Files = nullptr;  // what the files are read through, as a search reads them
  std::string Root;       // the tree's real absolute path, without a final separator (but "/")
  std::string IndexPath;  // where the index is written
  const IndexFile* Previous = nullptr;  // the tree's index so far, if readable
  unsigned Threads = 0;   // 0: one per core
  // Files whose change time is this close to the build's start are not
  // recorded (see SettledNs); a test that waits out the clock's tick may
  // give less.
  std::int64_t Settled = SettledNs;
  IndexProgress Progress;
  // When set and true, the build stops reading and writes nothing ("cancelled").
  const std::atomic<bool>* Cancelled = nullptr;
};

// False with a reason when the index could not be written; the old file
// is then left as it was.
bool BuildIndex(const IndexBuildRequest& request, IndexBuildReport& report, std::string& reason);

// A file's identity as the system reports it now (following links); false
// when it cannot be had.
bool IdentityOfPath(const char* path, FileIdentity& identity);
// The same for a name in the folder open as folderFd (AT_FDCWD: a path).
bool IdentityAt(int folderFd, const char* name, FileIdentity& identity);

// The clock the file system stamps change times with, in nanoseconds.
std::int64_t WallClockNs();


}  // namespace trovask
