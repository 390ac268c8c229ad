#include "cli/ConsoleSystem.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/ConsoleStreams.h"
#include "engine/windows/WindowsFileSystem.h"
#include "engine/windows/WindowsPath.h"

namespace trovask {

namespace {

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

bool colorShows = false;  // set once by PrepareStandardStreams

}  // namespace

// The C runtime's own texts differ from the GNU C library's for some values
// ("Resource device", "Filename too long"); these read as on Linux.
std::string_view Reason(int error) {
  switch (error) {
    case EBUSY: return "Device or resource busy";
    case ENAMETOOLONG: return "File name too long";
    case ELOOP: return "Too many levels of symbolic links";
    case ENOMEM: return "Cannot allocate memory";
    case EIO: return "Input/output error";
    default: return std::strerror(error);
  }
}

std::vector<std::string> CommandLineArguments(int, char**) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  if (!wide) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8Of(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

// Bytes go out as they are (the C runtime would write CR before each LF);
// a console draws colour sequences once asked to.
void PrepareStandardStreams() {
  for (FILE* stream : {stdin, stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);
  const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (IsConsole(out) && ::GetConsoleMode(out, &mode))
    colorShows = ::SetConsoleMode(out, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

bool StdoutIsTerminal() { return IsConsole(::GetStdHandle(STD_OUTPUT_HANDLE)); }

bool StdoutShowsColor() { return colorShows && StdoutIsTerminal(); }

bool StandardInputIsReadable() {
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  if (input == nullptr || input == INVALID_HANDLE_VALUE) return false;
  const DWORD type = ::GetFileType(input);
  return type == FILE_TYPE_PIPE || type == FILE_TYPE_DISK;
}

RootKind KindOfOperand(const std::string& path) {
  // \\.\pipe\NAME, read to its end as standard input is.
  if (path.size() > 9 && (path.compare(0, 9, R"(\\.\pipe\)") == 0 || path.compare(0, 9, "//./pipe/") == 0))
    return RootKind::Stream;
  const DWORD attributes = ::GetFileAttributesW(SystemPath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return RootKind::Folder;
  return attributes & FILE_ATTRIBUTE_DIRECTORY ? RootKind::Folder : RootKind::File;
}

namespace {

// The last part of the open file's path, as the system names it.
std::string FinalName(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  DWORD length = ::GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), 0);
  if (length >= path.size()) {
    path.resize(length + 1);
    length = ::GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), 0);
  }
  if (length == 0 || length >= path.size()) return {};
  path.resize(length);
  const std::size_t separator = path.find_last_of(L"\\/");
  return Utf8Of(separator == std::wstring::npos ? path : path.substr(separator + 1));
}

class WindowsSearchedFiles : public SearchedFiles {
 public:
  WindowsSearchedFiles() {
    // Output sent to a file in the searched tree would be read back and
    // listed again: that file is left out of the search.
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == nullptr || out == INVALID_HANDLE_VALUE || ::GetFileType(out) != FILE_TYPE_DISK) return;
    const auto identity = WindowsFileSystem::IdentityOf(out);
    const std::string name = FinalName(out);
    if (identity && !name.empty()) files_.LeaveOut(*identity, name);
  }
  FileSystem& Files() override { return files_; }

 private:
  WindowsFileSystem files_;
};

}  // namespace

std::unique_ptr<SearchedFiles> OpenSearchedFiles() { return std::make_unique<WindowsSearchedFiles>(); }

}  // namespace trovask
