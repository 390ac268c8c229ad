#include "engine/windows/WindowsFileSystem.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <vector>

#include "engine/file/SortedEntries.h"
#include "engine/windows/WindowsPath.h"

namespace trovask {

namespace {

// Reads a disk file up to the size it had when it was opened, so that a file
// that grows while it is read (the search's own output fed back) cannot keep
// a search running; a stream (standard input, a pipe) to its end.
class WindowsFileReader : public FileReader {
 public:
  WindowsFileReader(HANDLE handle, std::uint64_t sizeAtOpen, bool stream)
      : handle_(handle), sizeAtOpen_(sizeAtOpen),
        left_(stream ? std::numeric_limits<std::uint64_t>::max() : sizeAtOpen) {}
  ~WindowsFileReader() override {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  std::size_t Read(unsigned char* buffer, std::size_t size) override {
    if (failed_ || handle_ == INVALID_HANDLE_VALUE) return 0;
    const auto asked = static_cast<DWORD>(std::min<std::uint64_t>({size, left_, 1u << 30}));
    if (asked == 0) return 0;
    DWORD got = 0;
    if (!::ReadFile(handle_, buffer, asked, &got, nullptr)) {
      const DWORD reason = ::GetLastError();
      if (reason == ERROR_BROKEN_PIPE || reason == ERROR_HANDLE_EOF) return 0;  // the writer is gone: the end
      if (reason == ERROR_OPERATION_ABORTED) {  // the user's stop ended the wait (CancelSynchronousIo)
        interrupted_ = true;
        return 0;
      }
      failed_ = true;
      error_ = ErrnoOfWin32(reason);
      return 0;
    }
    left_ -= got;
    return got;
  }
  bool ReadFailed() const override { return failed_; }
  bool Interrupted() const override { return interrupted_; }
  bool Close() override {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (handle != INVALID_HANDLE_VALUE && ::CloseHandle(handle)) return true;
    error_ = handle != INVALID_HANDLE_VALUE ? ErrnoOfWin32(::GetLastError()) : EBADF;
    return false;
  }
  int Error() const override { return error_; }
  std::uint64_t SizeAtOpen() const override { return sizeAtOpen_; }

 private:
  HANDLE handle_;
  const std::uint64_t sizeAtOpen_;
  std::uint64_t left_;
  bool failed_ = false;
  bool interrupted_ = false;
  int error_ = 0;
};

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE OpenForReading(const std::wstring& path, DWORD flags) {
  return ::CreateFileW(path.c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING, flags, nullptr);
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A reparse point that stands for another name: a symbolic link, a junction
// or mount point, a WSL link; not one that only marks how a file is stored
// (deduplicated, placeholders of cloud files).
bool IsLinkEntry(const WIN32_FIND_DATAW& found) {
  return (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsReparseTagNameSurrogate(found.dwReserved0);
}

DirEntry EntryOf(const WIN32_FIND_DATAW& found) {
  DirEntry entry;
  entry.Name = Utf8Of(found.cFileName);
  entry.IsDirectory = found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
  entry.Hidden = found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN;
  entry.System = found.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM;
  entry.IsLink = IsLinkEntry(found);
  return entry;
}

HANDLE FindFirst(const std::string& folder, WIN32_FIND_DATAW& found) {
  const std::wstring pattern = SystemPath(folder + "*");
  return ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                            FIND_FIRST_EX_LARGE_FETCH);
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The folder's path without its final separators, which GetFileAttributesW
// refuses after a file's name (so that a file named as a folder is "not a
// folder", as on Linux); a root (a lone separator, "C:\" with it) keeps its own.
std::string WithoutFinalSeparators(const std::string& folder) {
  std::size_t end = folder.size();
  while (end > 1 && IsSeparator(folder[end - 1]) && !(end == 3 && folder[1] == ':')) --end;
  return folder.substr(0, end);
}

}  // namespace

std::optional<WindowsFileSystem::FileIdentity> WindowsFileSystem::IdentityOf(void* handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(static_cast<HANDLE>(handle), &info)) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber,
                      (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

void WindowsFileSystem::LeaveOut(const FileIdentity& identity, std::string name) {
  leftOut_ = LeftOut{identity, WideOf(name)};
}

// Only an entry of the left-out file's name is opened to be compared.
bool WindowsFileSystem::IsLeftOut(const std::string& folder, const std::string& name) {
  if (!leftOut_) return false;
  const std::wstring wide = WideOf(name);
  if (::CompareStringOrdinal(wide.c_str(), -1, leftOut_->Name.c_str(), -1, TRUE) != CSTR_EQUAL) return false;
  const HANDLE handle = ::CreateFileW(SystemPath(folder + name).c_str(), 0, ShareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool same = IdentityOf(handle) == leftOut_->Identity;
  ::CloseHandle(handle);
  return same;
}

FolderListing WindowsFileSystem::ListFolder(const std::string& folder) {
  static const FolderListing nothing;  // cannot be listed
  WIN32_FIND_DATAW found{};
  const HANDLE find = FindFirst(folder, found);
  if (find == INVALID_HANDLE_VALUE) return nothing;
  std::vector<DirEntry> entries;
  do {
    DirEntry entry = EntryOf(found);
    if (!entry.IsDirectory && IsLeftOut(folder, entry.Name)) continue;
    entries.push_back(std::move(entry));
  } while (::FindNextFileW(find, &found));
  ::FindClose(find);
  std::sort(entries.begin(), entries.end(), ComesBefore);
  return std::make_shared<const std::vector<DirEntry>>(std::move(entries));
}

std::unique_ptr<FileReader> WindowsFileSystem::OpenFile(const std::string& path, int& error) {
  const std::wstring systemPath = SystemPath(path);
  const HANDLE handle = OpenForReading(systemPath, FILE_FLAG_SEQUENTIAL_SCAN);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD reason = ::GetLastError();
    // Opening a folder as a file is refused as access denied.
    error = reason == ERROR_ACCESS_DENIED && IsFolder(systemPath) ? EISDIR : ErrnoOfWin32(reason);
    return nullptr;
  }
  LARGE_INTEGER size{};
  if (::GetFileType(handle) != FILE_TYPE_DISK) {
    error = ENODEV;  // a device or pipe: reading it could wait for ever
  } else if (leftOut_ && IdentityOf(handle) == leftOut_->Identity) {
    error = EBUSY;  // the tool's own output
  } else if (!::GetFileSizeEx(handle, &size)) {
    error = ErrnoOfWin32(::GetLastError());
  } else {
    return std::make_unique<WindowsFileReader>(handle, static_cast<std::uint64_t>(size.QuadPart), false);
  }
  ::CloseHandle(handle);
  return nullptr;
}

int WindowsFileSystem::FolderError(const std::string& folder) {
  const DWORD attributes = ::GetFileAttributesW(SystemPath(WithoutFinalSeparators(folder)).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return ErrnoOfWin32(::GetLastError());
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return ENOTDIR;
  WIN32_FIND_DATAW found{};
  const HANDLE find = FindFirst(folder, found);
  if (find != INVALID_HANDLE_VALUE) {
    ::FindClose(find);
    return 0;
  }
  const DWORD reason = ::GetLastError();
  return reason == ERROR_FILE_NOT_FOUND || reason == ERROR_NO_MORE_FILES ? 0 : ErrnoOfWin32(reason);  // an empty root
}

std::unique_ptr<FileReader> WindowsFileSystem::OpenStandardInput(int& error) {
  HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  HANDLE own = INVALID_HANDLE_VALUE;
  if (input == nullptr || input == INVALID_HANDLE_VALUE ||
      !::DuplicateHandle(::GetCurrentProcess(), input, ::GetCurrentProcess(), &own, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    error = EBADF;
    return nullptr;
  }
  LARGE_INTEGER size{};
  if (::GetFileType(own) == FILE_TYPE_DISK && ::GetFileSizeEx(own, &size))
    return std::make_unique<WindowsFileReader>(own, static_cast<std::uint64_t>(size.QuadPart), false);
  return std::make_unique<WindowsFileReader>(own, 0, true);
}

std::unique_ptr<FileReader> WindowsFileSystem::OpenStream(const std::string& path, int& error) {
  const HANDLE handle = OpenForReading(SystemPath(path), 0);
  if (handle == INVALID_HANDLE_VALUE) {
    error = ErrnoOfWin32(::GetLastError());
    return nullptr;
  }
  return std::make_unique<WindowsFileReader>(handle, 0, true);
}

}  // namespace trovask
