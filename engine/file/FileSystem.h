// The engine's view of a file system: a folder's listing, a folder's status,
// a byte reader and standard input. PosixFileSystem is the real one; the
// tests fill an in-memory one (tests/support/MemoryFileSystem.h). What a file
// system can do faster when told what the walk does next is not here but in
// WalkHints, which decorators implement (see HintedFileSystem).
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/text/MaskMatch.h"
#include "engine/text/Text.h"

namespace trovask {

// How paths are spelled: the separator, whether a colon after the last
// separator starts the file mask (a drive rule that only Windows has), and
// whether names ignore case where nothing else is known of a folder.
struct PathStyle {
  char16_t Separator = u'/';
  bool ColonStartsMask = false;
  bool NamesIgnoreCase = false;
};

constexpr PathStyle PosixPathStyle{u'/', false, false};
constexpr PathStyle WindowsPathStyle{u'\\', true, true};

struct DirEntry {
  std::string Name;  // the name's bytes, as the system lists them
  bool IsDirectory = false;
  bool Hidden = false;
  bool System = false;
  bool IsLink = false;  // a symbolic link; IsDirectory tells what it leads to
  // A folder of one of the kernel's virtual file systems (procfs, sysfs,
  // devtmpfs, ...) listed in a folder of another file system: a mount point.
  bool KernelMount = false;
};

// A folder's whole listing, in the platform's order, "." and ".." included;
// shared by the searches over it and never changed.
using FolderListing = std::shared_ptr<const std::vector<DirEntry>>;

class DirectorySearch {
 public:
  virtual ~DirectorySearch() = default;
  // The next entry that matches the pattern, in the platform's order.
  virtual std::optional<DirEntry> Next() = 0;
};

class FileReader {
 public:
  virtual ~FileReader() = default;
  // Reads up to size bytes; 0 at the end of the file or after a read error.
  virtual std::size_t Read(unsigned char* buffer, std::size_t size) = 0;
  virtual bool ReadFailed() const = 0;
  // Closes the file; false when closing failed.
  virtual bool Close() = 0;
  // The system's reason (an errno value) for the failed read or close; 0 when
  // none is known.
  virtual int Error() const { return 0; }
  // Whether the file was read only up to UnsizedReadLimit (see below) while
  // it held more.
  virtual bool Cut() const { return false; }
  // The file's size when it was opened; 0 when it was empty or its size is
  // not known (procfs, sysfs, standard input).
  virtual std::uint64_t SizeAtOpen() const { return 0; }
  // The last Read gave nothing because the search is to stop: a wait for
  // more of a pipe or a terminal that the user's stop ended. What was read
  // before it stays; the line it cut is not a line.
  virtual bool Interrupted() const { return false; }
};

// A file whose size is 0 when it is opened (procfs, sysfs: the size is not
// known) is read this far at most, so that no such file can hold a run.
constexpr std::size_t UnsizedReadLimit = 1024 * 1024;

// Where a file to search comes from: a folder's listing (or a file named
// alone), the program's standard input, or a named pipe.
enum class FileSource : std::uint8_t { Listed, StandardInput, Stream };

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual PathStyle Style() const = 0;
  // Every entry of the folder, given with its final separator (empty: the
  // current folder); nullptr when it cannot be listed. Called on several
  // threads at once.
  virtual FolderListing ListFolder(const std::string& folder) = 0;
  // pattern: a folder path with its final separator followed by a wildcard
  // mask (see MaskMatches): the entries of its listing that the mask matches.
  std::unique_ptr<DirectorySearch> FindEntries(const std::string& pattern);
  // nullptr when the file cannot be opened; error then holds the system's
  // reason (an errno value). Called on several threads at once, also while
  // folders are listed on others; each reader is used on one thread.
  virtual std::unique_ptr<FileReader> OpenFile(const std::string& path, int& error) = 0;
  // Why a folder, given with its final separator (empty: the current
  // folder), cannot be searched: an errno value (ENOENT, ENOTDIR, EACCES...),
  // or 0 when it can be listed.
  virtual int FolderError(const std::string& folder) = 0;
  // Whether the file system holding the folder (given with its final
  // separator; empty: the current folder) finds names whatever their case:
  // the listing then shows paths upper-cased, as such systems always did.
  virtual bool NamesIgnoreCase(const std::string& /*folder*/) { return Style().NamesIgnoreCase; }
  // A named pipe, given by the user as a file to search, read to its end;
  // by default opened as any file (which refuses what is not a regular one).
  virtual std::unique_ptr<FileReader> OpenStream(const std::string& path, int& error) { return OpenFile(path, error); }
  // The program's standard input as a file to search; nullptr (with error
  // set) where there is none.
  virtual std::unique_ptr<FileReader> OpenStandardInput(int& error) {
    error = EBADF;
    return nullptr;
  }
  std::unique_ptr<FileReader> OpenRead(const std::string& path) {
    int error = 0;
    return OpenFile(path, error);
  }
};

}  // namespace trovask
