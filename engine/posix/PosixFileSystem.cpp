#include "engine/posix/PosixFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <limits>

#include "engine/posix/CachePrefetch.h"
#include "engine/posix/KernelMounts.h"
#include "engine/posix/NameCase.h"
#include "engine/text/MaskMatch.h"
#include "engine/posix/PosixPath.h"
#include "engine/posix/StopWake.h"
#include "engine/file/SortedEntries.h"

namespace trovask {

namespace {

// Reads a regular file only up to the size it had when it was opened, so that
// a file that grows while it is read (the output of this very search, fed
// back through tee) cannot keep a search running. A file whose size was 0
// then, as on procfs and sysfs, is read up to UnsizedReadLimit: some such
// files are endless or huge (/proc/self/pagemap reads as 256 GiB). A stream
// (a pipe, a socket, a device on standard input) is read to its end.
class PosixFileReader : public FileReader {
 public:
  enum class Stream : bool { No, Yes };
  // cache, when given, learns of each read that asks the page cache alone.
  PosixFileReader(int fd, std::uint64_t sizeAtOpen, CachePrefetch* cache = nullptr, Stream stream = Stream::No)
      : fd_(fd), sizeAtOpen_(sizeAtOpen), left_(LimitOf(sizeAtOpen, stream)),
        unsized_(sizeAtOpen == 0 && stream == Stream::No), stream_(stream == Stream::Yes), cache_(cache) {}
  ~PosixFileReader() override {
    if (fd_ >= 0) ::close(fd_);
  }
  std::size_t Read(unsigned char* buffer, std::size_t size) override {
    if (failed_ || fd_ < 0) return 0;
    size = static_cast<std::size_t>(std::min<std::uint64_t>(size, left_));
    if (size == 0) {
      if (unsized_ && !cut_) cut_ = HasMore();
      return 0;
    }
    const std::size_t got = ReadSome(buffer, size);
    left_ -= got;
    return got;
  }
  bool Cut() const override { return cut_; }
  std::uint64_t SizeAtOpen() const override { return sizeAtOpen_; }
  bool ReadFailed() const override { return failed_; }
  bool Interrupted() const override { return interrupted_; }
  bool Close() override {
    const int fd = fd_;
    fd_ = -1;
    if (fd >= 0 && ::close(fd) == 0) return true;
    error_ = fd >= 0 ? errno : EBADF;
    return false;
  }
  int Error() const override { return error_; }

 private:
  std::size_t ReadSome(unsigned char* buffer, std::size_t size) {
    if (cache_ && !cache_->Cold()) {
      if (const std::size_t got = ReadCached(buffer, size)) return got;
    }
    if (stream_ && WaitUntilReady(fd_, POLLIN) == Wait::Stopped) {
      interrupted_ = true;
      return 0;
    }
    for (;;) {
      const ssize_t got = ::read(fd_, buffer, size);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno == EINTR) continue;
      failed_ = true;
      error_ = errno;
      return 0;
    }
  }
  // Reads only what the page cache holds (possibly less than asked, which
  // the caller takes as any short read); 0 when nothing could be read so,
  // and a blocking read is to follow. A reader whose file system refuses
  // such reads stops asking.
  std::size_t ReadCached(unsigned char* buffer, std::size_t size) {
    iovec io{buffer, size};
    const ssize_t got = ::preadv2(fd_, &io, 1, -1, RWF_NOWAIT);
    if (got > 0) {
      cache_->NoteRead(false);
      return static_cast<std::size_t>(got);
    }
    if (got < 0 && errno == EAGAIN) {
      cache_->NoteRead(true);
    } else if (got < 0) {
      cache_ = nullptr;
    }
    return 0;
  }
  static std::uint64_t LimitOf(std::uint64_t sizeAtOpen, Stream stream) {
    if (stream == Stream::Yes) return std::numeric_limits<std::uint64_t>::max();
    return sizeAtOpen > 0 ? sizeAtOpen : UnsizedReadLimit;
  }
  // Whether an unsized file goes on past the limit; an error there does not count.
  bool HasMore() {
    unsigned char byte = 0;
    const ssize_t got = ::read(fd_, &byte, 1);
    return got > 0;
  }

  int fd_;
  const std::uint64_t sizeAtOpen_;
  std::uint64_t left_;  // bytes still to read
  bool unsized_;        // the size at open was 0: left_ is the limit
  const bool stream_;   // a pipe, socket or device: a read may wait for long
  bool interrupted_ = false;
  bool cut_ = false;
  bool failed_ = false;
  int error_ = 0;
  CachePrefetch* cache_;
};

// Whether an entry that lies on another file system than its folder (a mount
// point, or what a link leads to) lies on one of the kernel's.
bool CrossesIntoKernelFileSystem(int folderFd, const char* name) {
  const int fd = ::openat(folderFd, name, O_PATH | O_CLOEXEC);
  if (fd < 0) return false;
  const bool kernel = OnKernelFileSystem(fd);
  ::close(fd);
  return kernel;
}

// When a name cannot be looked at (in a folder that may be listed but not
// entered), the listing's own type tells: its files are listed, and then
// cannot be opened, as on any system where a file is listed but locked.
bool DescribeByListedType(unsigned char type, DirEntry& entry) {
  entry.IsDirectory = type == DT_DIR;
  return type == DT_DIR || type == DT_REG || type == DT_LNK || type == DT_UNKNOWN;
}

using FileIdentity = PosixFileSystem::FileIdentity;

bool IsLeftOut(const struct stat& info, const std::optional<FileIdentity>& leftOut) {
  return leftOut && info.st_dev == leftOut->Device && info.st_ino == leftOut->Inode;
}

// A plain file or folder as the listing types it: no need to look at it
// again, unless it is the file left out (a file lies on its folder's device)
// or a folder where another file system may be mounted.
enum class Typed { File, NotListed, LookCloser };

Typed ByListedType(const dirent& listed, dev_t folderDevice, const std::optional<FileIdentity>& leftOut) {
  switch (listed.d_type) {
    case DT_REG:
      if (leftOut && leftOut->Device == folderDevice && leftOut->Inode == listed.d_ino) return Typed::NotListed;
      return Typed::File;
    case DT_FIFO: case DT_SOCK: case DT_CHR: case DT_BLK:
      return Typed::NotListed;
    default:
      return Typed::LookCloser;  // folders, links, and names the listing does not type
  }
}

// What a listed name is, following a symbolic link; false for entries that
// are not listed at all: FIFOs, sockets, devices, the file left out, and
// files that a link from here leads to on a kernel file system (/dev/core
// leads to /proc/kcore).
bool Describe(int folderFd, dev_t folderDevice, const dirent& listed, const std::optional<FileIdentity>& leftOut,
              DirEntry& entry) {
  const char* name = listed.d_name;
  struct stat info {};
  if (::fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
    return errno != ENOENT && DescribeByListedType(listed.d_type, entry);  // ENOENT: gone meanwhile
  if (S_ISLNK(info.st_mode)) {
    entry.IsLink = true;
    if (::fstatat(folderFd, name, &info, 0) != 0) return true;  // dangling: a file that cannot be opened
  }
  if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) return false;
  if (IsLeftOut(info, leftOut)) return false;
  const bool kernel = info.st_dev != folderDevice && CrossesIntoKernelFileSystem(folderFd, name);
  entry.IsDirectory = S_ISDIR(info.st_mode);
  entry.KernelMount = kernel && entry.IsDirectory;
  return entry.IsDirectory || !kernel;
}

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// Every entry of an open folder, described and sorted; closes the folder.
// Links in procfs's folders of open descriptors are left out (see
// HoldsDescriptorLinks).
std::vector<DirEntry> ReadAll(DIR* dir, const struct stat& folderInfo, bool descriptorLinks,
                              const std::optional<FileIdentity>& leftOut) {
  std::vector<DirEntry> entries;
  const int fd = ::dirfd(dir);
  while (const dirent* d = ::readdir(dir)) {
    if (descriptorLinks && d->d_type != DT_DIR) continue;
    DirEntry entry;
    entry.Name = d->d_name;
    entry.Hidden = entry.Name[0] == '.';
    if (IsDotOrDotDot(d->d_name)) {  // folders whatever they lead to, and never entered: no need to look
      entry.IsDirectory = true;
      entries.push_back(std::move(entry));
      continue;
    }
    const Typed typed = ByListedType(*d, folderInfo.st_dev, leftOut);
    if (typed == Typed::NotListed) continue;
    if (typed == Typed::File || Describe(fd, folderInfo.st_dev, *d, leftOut, entry))
      entries.push_back(std::move(entry));
  }
  ::closedir(dir);
  std::sort(entries.begin(), entries.end(), ComesBefore);
  return entries;
}

}  // namespace

// The folder is opened relative to its parents when its path is too long for
// one call; its listing is read whole and the handle closed at once.
FolderListing PosixFileSystem::ListFolder(const std::string& folder) {
  static const FolderListing nothing;  // cannot be listed
  const int fd = OpenAnyLength(folder.empty() ? std::string(".") : folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nothing;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    ::close(fd);
    return nothing;
  }
  const bool descriptorLinks = MayHoldDescriptorLinks(fd, info.st_dev);
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return nothing;
  }
  return std::make_shared<const std::vector<DirEntry>>(ReadAll(dir, info, descriptorLinks, leftOut_));
}

// A folder on the device last found not to be procfs needs no look at its file system.
bool PosixFileSystem::MayHoldDescriptorLinks(int folderFd, dev_t device) {
  const auto known = static_cast<std::uint64_t>(device) + 1;  // 0 stands for none
  if (notProcDevice_.load(std::memory_order_relaxed) == known) return false;
  if (!OnProcFileSystem(folderFd)) {
    notProcDevice_.store(known, std::memory_order_relaxed);
    return false;
  }
  return HoldsDescriptorLinks(folderFd);
}

// Why an opened file is not read: 0 when it is a regular file to read.
int RefusalReason(int fd, const std::optional<FileIdentity>& leftOut, struct stat& info) {
  if (::fstat(fd, &info) != 0) return errno;
  if (S_ISDIR(info.st_mode)) return EISDIR;
  if (!S_ISREG(info.st_mode)) return ENODEV;  // a FIFO, socket or device
  if (IsLeftOut(info, leftOut)) return EBUSY;  // the tool's own output
  return 0;
}

// Non-blocking, so that opening a FIFO that slipped in cannot hang; only
// regular files are read.
constexpr int FileOpenFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

std::unique_ptr<FileReader> PosixFileSystem::OpenFile(const std::string& path, int& error) {
  return OpenPath(path, error, nullptr);
}

std::unique_ptr<FileReader> PosixFileSystem::OpenPath(const std::string& path, int& error, CachePrefetch* cache) {
  return ReaderFor(OpenAnyLength(path, FileOpenFlags), error, cache);
}

std::unique_ptr<FileReader> PosixFileSystem::OpenInFolder(int folderFd, const char* name, int& error,
                                                          CachePrefetch* cache) {
  return ReaderFor(OpenAt(folderFd, name, FileOpenFlags), error, cache);
}

std::unique_ptr<FileReader> PosixFileSystem::ReaderFor(int fd, int& error, CachePrefetch* cache) {
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  struct stat info {};
  error = RefusalReason(fd, leftOut_, info);
  if (error != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<PosixFileReader>(fd, static_cast<std::uint64_t>(info.st_size), cache);
}

int PosixFileSystem::FolderError(const std::string& folder) {
  const int fd = OpenAnyLength(folder.empty() ? std::string(".") : folder,
                               O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

bool PosixFileSystem::NamesIgnoreCase(const std::string& folder) {
  const int fd = OpenAnyLength(folder.empty() ? std::string(".") : folder,
                               O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ignores = FolderIgnoresCase(fd);
  ::close(fd);
  return ignores;
}

std::unique_ptr<FileReader> PosixFileSystem::OpenStandardInput(int& error) {
  return StreamReader(::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0), error);
}

std::unique_ptr<FileReader> PosixFileSystem::OpenStream(const std::string& path, int& error) {
  return StreamReader(OpenAnyLength(path, O_RDONLY | O_NOCTTY | O_CLOEXEC), error);
}

// A regular file is read as any file (up to its size at open, or as a file
// of unknown size); anything else (a pipe, a socket, a device) to its end.
std::unique_ptr<FileReader> PosixFileSystem::StreamReader(int fd, int& error) {
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
    return std::make_unique<PosixFileReader>(fd, static_cast<std::uint64_t>(info.st_size));
  return std::make_unique<PosixFileReader>(fd, 0, nullptr, PosixFileReader::Stream::Yes);
}

}  // namespace trovask
