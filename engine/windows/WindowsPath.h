// Paths between the engine's bytes (UTF-8) and Windows's 16-bit names, and
// the system's errors as the errno values the listing explains.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace trovask {

// The UTF-16 of a name or path; bytes that are not UTF-8 come back as the
// same lone surrogates FromUtf8 makes of them.
std::wstring WideOf(std::string_view utf8);
// The bytes of a 16-bit name, as ToUtf8 makes them.
std::string Utf8Of(std::wstring_view wide);

// A path as CreateFileW and FindFirstFileExW take it: an empty one is the
// current folder ("."); one of 248 characters or more (MAX_PATH, 260, less
// room for an 8.3 name, as folders are limited) is made
// absolute, its slashes made backslashes, and given the "\\?\" prefix
// ("\\?\UNC\" for a share), which lifts the limit to 32767 characters.
std::wstring SystemPath(std::string_view utf8);

// The errno value that stands for a Win32 error (GetLastError), for the
// reasons the listing and trovask-cli show: ENOENT, EACCES, EBUSY, ...
int ErrnoOfWin32(std::uint32_t error);

}  // namespace trovask
