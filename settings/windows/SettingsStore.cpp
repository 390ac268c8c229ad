/*
 * Locates, reads and replaces the settings file through the Win32 API. Reading gives either the
 * bytes or nothing, with the reason told apart from a file that is merely missing. Writing goes to
 * a temporary file that is flushed, closed and then moved over the target; a failure in any of
 * these steps deletes the temporary file.
 */
#include "settings/SettingsStore.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace trovask {

Text CurrentDirectoryText() {
  // The first call returns the size with the terminating zero, the second the length without it:
  // for C:\ab that is 6, then 5. A length not below the size means the directory changed to a
  // longer one in between.
  const DWORD needed = ::GetCurrentDirectoryW(0, nullptr);
  if (needed == 0) return Text();
  std::wstring current(needed, L'\0');
  const DWORD length = ::GetCurrentDirectoryW(needed, current.data());
  if (length == 0 || length >= needed) return Text();
  return Text(reinterpret_cast<const char16_t*>(current.data()), length);
}

// WINDIR followed by \temp\Trovask.ini; with WINDIR unset, \temp\Trovask.ini
// on the current drive.
std::filesystem::path SettingsPath() {
  const wchar_t* windir = ::_wgetenv(L"WINDIR");
  return std::filesystem::path(std::wstring(windir ? windir : L"") + LR"(\temp\Trovask.ini)");
}

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::size_t limit, std::string& why) {
  why.clear();
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    // Without FILE_FLAG_BACKUP_SEMANTICS, opening a folder fails with access denied, so only a
    // look at the path tells it from a file with refused rights.
    if (error == ERROR_ACCESS_DENIED && std::filesystem::is_directory(path)) {
      why = NotARegularFile;  // a folder in its place
    } else if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
      // strerror takes errno values, not Windows error codes, so the code is mapped to one of two
      // first.
      why = std::strerror(error == ERROR_ACCESS_DENIED ? EACCES : EIO);
    }
    return std::nullopt;
  }
  std::string bytes;
  if (::GetFileType(file) != FILE_TYPE_DISK) {
    why = NotARegularFile;  // a device or a pipe
  } else {
    bytes.resize(limit);
    std::size_t size = 0;
    while (size < bytes.size()) {
      DWORD got = 0;
      // ReadFile counts in a DWORD, which a std::size_t may exceed, so one call asks for 1 GiB at
      // most.
      const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - size, 1u << 30));
      if (!::ReadFile(file, bytes.data() + size, chunk, &got, nullptr)) {
        why = std::strerror(EIO);
        break;
      }
      // A successful read of 0 bytes is the end of the file.
      if (got == 0) break;
      size += got;
    }
    bytes.resize(size);
  }
  ::CloseHandle(file);
  if (!why.empty()) return std::nullopt;
  return bytes;
}

namespace {

bool WriteAll(HANDLE file, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    // Success with 0 bytes written counts as failure, as the loop would otherwise never advance.
    if (!::WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return true;
}

}  // namespace

// The new file is written beside the old one, then moved over it: the old
// one stays whole until the new one is complete on disk. A read-only file
// cannot be replaced (MoveFileExW refuses it), as it could not be written.
bool WriteSettings(const std::filesystem::path& path, const Settings& settings) {
  if (path.empty()) return false;
  const std::wstring target = path.native();
  // The process id keeps two running instances from writing to the same temporary file.
  const std::wstring temporary = target + L"." + std::to_wstring(::GetCurrentProcessId()) + L".new";
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a target that does not
  // exist yet would pass for read-only and never be created.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
    return false;
  const HANDLE file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool written = WriteAll(file, FormatSettings(settings)) && ::FlushFileBuffers(file);
  // Closed even after a failed write: the file was opened with no sharing, so neither the move nor
  // the delete could work while the handle is open.
  const bool closed = ::CloseHandle(file) != 0;
  if (written && closed &&
      ::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  ::DeleteFileW(temporary.c_str());
  return false;
}

}  // namespace trovask
