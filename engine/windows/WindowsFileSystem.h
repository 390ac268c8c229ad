// The real file system on Windows.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/file/FileSystem.h"

namespace trovask {

// Folders are listed by FindFirstFileExW and FindNextFileW ("*", every kind
// of entry), with each entry's hidden and system attributes; the listing is
// read whole and sorted as PosixFileSystem sorts its own, so that results
// are deterministic and the same on both systems. Names are UTF-16 on the
// system and their UTF-8 bytes here (see WideOf). A reparse point that stands
// for another name (a symbolic link, a junction, a mount point) counts as a
// link: IsLink, so that the walk never enters a linked folder and no link can
// make it loop; a linked file is read where it leads. Files are opened by
// CreateFileW, sharing reads, writes and deletes with other programs, and
// read by ReadFile up to the size they had when opened; only disk files are
// read (a device or pipe named as a file is refused with ENODEV). Paths of
// any length are reached through the "\\?\" form (SystemPath). Win32 errors
// come out as errno values (ErrnoOfWin32). It takes no hints.
class WindowsFileSystem : public FileSystem {
 public:
  PathStyle Style() const override { return WindowsPathStyle; }
  FolderListing ListFolder(const std::string& folder) override;
  std::unique_ptr<FileReader> OpenFile(const std::string& path, int& error) override;
  int FolderError(const std::string& folder) override;
  // Standard input (a console, a pipe, a file) read to its end.
  std::unique_ptr<FileReader> OpenStandardInput(int& error) override;
  // A named pipe (\\.\pipe\NAME) the user gave, read to its end.
  std::unique_ptr<FileReader> OpenStream(const std::string& path, int& error) override;

  // A file as the system knows it whatever its path: the volume's serial
  // number and the file's index on it.
  struct FileIdentity {
    std::uint64_t Volume = 0;
    std::uint64_t Index = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
  };
  // The identity of the open file; nullopt when the system does not tell it.
  static std::optional<FileIdentity> IdentityOf(void* handle);
  // Leaves the file named `name` (its last part) with this identity out of
  // every listing and refuses to open it: trovask-cli's own output file,
  // lying in the searched tree, would grow as fast as it is read.
  void LeaveOut(const FileIdentity& identity, std::string name);

 private:
  bool IsLeftOut(const std::string& folder, const std::string& name);

  struct LeftOut {
    FileIdentity Identity;
    std::wstring Name;
  };
  std::optional<LeftOut> leftOut_;
};

}  // namespace trovask
