// The real file system on Linux and other POSIX systems.
#pragma once

#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/file/FileSystem.h"

namespace trovask {

class CachePrefetch;

// Names are bytes, decoded as UTF-8 with undecodable bytes kept (see
// FromUtf8). A name that begins with "." is hidden; nothing is "system".
// FIFOs, sockets and devices are not listed, since reading them can block or
// never end; a symbolic link counts as what it leads to, with IsLink set; a
// dangling link is listed as a file that cannot be opened. A folder where a
// kernel file system is mounted is marked KernelMount, and a file that a link
// leads to on one is not listed, unless the folder listed is on that same
// file system. The links of procfs's folders of open descriptors
// (/proc/<pid>/fd, .../map_files) are not listed. A file whose size is 0 when
// opened is read up to UnsizedReadLimit. Entries come sorted by name with a-z folded to upper case,
// ties by the name itself. Paths may be of any length: past the kernel's
// 4096 bytes they are opened relative to their folders. It takes no hints:
// the programs search it through HintedFileSystem.
class PosixFileSystem : public FileSystem {
 public:
  PathStyle Style() const override { return PosixPathStyle; }
  FolderListing ListFolder(const std::string& folder) override;
  std::unique_ptr<FileReader> OpenFile(const std::string& path, int& error) override;
  int FolderError(const std::string& folder) override;
  // Asked of the folder's own file system (NameCase.h).
  bool NamesIgnoreCase(const std::string& folder) override;
  // Standard input is read as it comes, to its end, whatever it is (a pipe,
  // a file, a terminal).
  std::unique_ptr<FileReader> OpenStandardInput(int& error) override;
  // Opened blocking: a named pipe waits for its writer, as the user asked.
  std::unique_ptr<FileReader> OpenStream(const std::string& path, int& error) override;

  // As OpenFile, for the path's bytes. cache, when given, is told of each
  // read whether the page cache held what it asked for: while the cache
  // does not count as cold, each read first asks the page cache alone
  // (preadv2 with RWF_NOWAIT), then waits for the device if it must.
  std::unique_ptr<FileReader> OpenPath(const std::string& path, int& error, CachePrefetch* cache);
  // As OpenPath, for a name in the folder open as folderFd (which O_PATH suffices for).
  std::unique_ptr<FileReader> OpenInFolder(int folderFd, const char* name, int& error, CachePrefetch* cache);

  // Leaves the file with this device and inode number out of every listing
  // and refuses to open it. trovask-cli names its own output file so: lying
  // in the searched tree, it would grow as fast as it is read, for ever.
  void LeaveOut(std::uint64_t device, std::uint64_t inode) { leftOut_ = {device, inode}; }

  struct FileIdentity {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
  };

 private:
  // A reader of the file just opened as fd, if it is one to read; fd < 0: the
  // open failed, and errno says why. Closes fd when no reader is made.
  std::unique_ptr<FileReader> ReaderFor(int fd, int& error, CachePrefetch* cache);
  std::unique_ptr<FileReader> StreamReader(int fd, int& error);
  bool MayHoldDescriptorLinks(int folderFd, dev_t device);

  std::optional<FileIdentity> leftOut_;
  // The device of the last folder listed that is not on procfs, plus 1 (0: none).
  std::atomic<std::uint64_t> notProcDevice_{0};
};

}  // namespace trovask
