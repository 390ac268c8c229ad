#include "engine/windows/WindowsPath.h"

#include <windows.h>

#include <cerrno>

#include "engine/text/Text.h"

namespace trovask {

// wchar_t is 16 bits on Windows: the program's own text.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::wstring WideOf(std::string_view utf8) {
  const Text text = FromUtf8(utf8);
  return std::wstring(reinterpret_cast<const wchar_t*>(text.data()), text.size());
}

std::string Utf8Of(std::wstring_view wide) {
  return ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

namespace {

// Below MAX_PATH with room for a file name of 8.3 characters (248), as
// CreateDirectoryW demands: shorter paths are handed on as they are.
constexpr std::size_t ShortPathLimit = 248;

std::wstring FullPath(const std::wstring& path) {
  const DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return path;
  std::wstring full(needed, L'\0');
  const DWORD written = ::GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
  if (written == 0 || written >= needed) return path;
  full.resize(written);
  return full;
}

}  // namespace

std::wstring SystemPath(std::string_view utf8) {
  std::wstring path = utf8.empty() ? std::wstring(L".") : WideOf(utf8);
  if (path.size() < ShortPathLimit || path.rfind(LR"(\\?\)", 0) == 0) return path;
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  // A folder's path keeps its final separator: GetFullPathNameW keeps it too.
  path = FullPath(path);
  if (path.rfind(LR"(\\?\)", 0) == 0 || path.rfind(LR"(\\.\)", 0) == 0) return path;
  if (path.rfind(LR"(\\)", 0) == 0) return LR"(\\?\UNC\)" + path.substr(2);
  return LR"(\\?\)" + path;
}

int ErrnoOfWin32(std::uint32_t error) {
  switch (error) {
    case ERROR_SUCCESS: return 0;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:  // a file's path used as a folder's
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
    case ERROR_CANT_ACCESS_FILE:
      return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_DRIVE_LOCKED:
      return EBUSY;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST:
      return ENODEV;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_CANT_RESOLVE_FILENAME:  // a loop of links
      return ELOOP;
    default:
      return EIO;  // a read or device fault, a broken network connection...
  }
}

}  // namespace trovask
