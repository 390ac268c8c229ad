#include "ui/editor/EditorProcess.h"

#include <windows.h>

#include <cerrno>
#include <cstring>

#include "engine/text/Text.h"

namespace trovask {

namespace {

std::wstring Wide(const std::string& utf8) {
  const Text text = FromUtf8(utf8);
  return std::wstring(reinterpret_cast<const wchar_t*>(text.data()), text.size());
}

std::string Utf8(const wchar_t* wide) { return ToUtf8(reinterpret_cast<const char16_t*>(wide)); }

// One argument as CommandLineToArgvW and the C runtime read it back: in
// quotes when it holds a blank or a quote, each quote escaped, and the
// backslashes before a quote (or before the closing one) doubled.
void AppendQuoted(const std::wstring& argument, std::wstring& line) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += argument;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(2 * backslashes, L'\\');
  line += L'"';
}

}  // namespace

std::optional<std::vector<std::string>> SplitCommandWords(const std::string& commandTemplate, std::string& error) {
  // As GLib's splitter, a template without a word is refused.
  if (commandTemplate.find_first_not_of(" \t") == std::string::npos) {
    error = "Text was empty (or contained only whitespace)";
    return std::nullopt;
  }
  std::vector<std::string> split;
  int count = 0;
  wchar_t** words = ::CommandLineToArgvW(Wide(commandTemplate).c_str(), &count);
  if (!words) {
    error = std::strerror(EINVAL);
    return std::nullopt;
  }
  for (int i = 0; i < count; ++i) split.push_back(Utf8(words[i]));
  ::LocalFree(words);
  return split;
}

std::string StartDetachedProcess(const std::vector<std::string>& arguments) {
  std::wstring line;
  for (const std::string& argument : arguments) {
    if (!line.empty()) line += L' ';
    AppendQuoted(Wide(argument), line);
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // No handle is inherited, and the editor has a process group of its own:
  // Ctrl-C in a console that started the window does not reach it.
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NEW_PROCESS_GROUP, nullptr, nullptr,
                        &startup, &process)) {
    const DWORD error = ::GetLastError();
    return std::strerror(error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ENOENT
                         : error == ERROR_ACCESS_DENIED                                ? EACCES
                                                                                       : EIO);
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return {};
}

std::filesystem::path FileSystemPath(const std::string& utf8) { return std::filesystem::path(Wide(utf8)); }

}  // namespace trovask
