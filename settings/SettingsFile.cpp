#include "settings/SettingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <cstdlib>
#include <fstream>
#include <streambuf>
#include <system_error>

#include "settings/SettingsLines.h"

namespace trovask {

namespace {

constexpr std::array<bool SearchOptions::*, OptionCount> OptionMembers = {
    &SearchOptions::IgnoreCase,   &SearchOptions::LineNumbers, &SearchOptions::SearchSubs,
    &SearchOptions::StringsInOrder, &SearchOptions::ORedStrings, &SearchOptions::WholeWord,
    &SearchOptions::FileNameOnly, &SearchOptions::DirectOrder, &SearchOptions::IgnoreAt,
};

// Reads from bytes already in memory.
class ViewBuffer : public std::streambuf {
 public:
  explicit ViewBuffer(std::string_view bytes) {
    char* begin = const_cast<char*>(bytes.data());  // only ever read
    setg(begin, begin, begin + bytes.size());
  }
};

}  // namespace

bool& OptionAt(SearchOptions& options, int index) { return options.*OptionMembers.at(index); }
bool OptionAt(const SearchOptions& options, int index) {
  return options.*OptionMembers.at(index);
}

Settings MergedSettings(Settings current, const SettingsFound& found) {
  if (found.PathText) current.PathText = *found.PathText;
  if (found.FileText) current.FileText = *found.FileText;
  if (found.SearchText) current.SearchText = *found.SearchText;
  for (int i = 0; i < OptionCount; ++i) {
    if (found.Options[i]) OptionAt(current.Options, i) = *found.Options[i];
  }
  return current;
}

bool SettingsEnabled(std::u16string_view currentDirectory) {
  if (currentDirectory.empty()) return true;
  const char16_t drive = currentDirectory.front();
  return !(drive == u'A' || drive == u'a' || drive == u'B' || drive == u'b');
}

Text CurrentDirectoryText() {
  std::error_code error;
  const auto current = std::filesystem::current_path(error);
  return error ? Text() : FromUtf8(current.native());
}

SettingsFound ParseSettings(std::string_view bytes) {
  ViewBuffer buffer(bytes);
  return ParseSettingsLines(buffer);
}

std::optional<SettingsFound> ReadSettings(const std::filesystem::path& path, std::string* problem) {
  std::string ignored;
  std::string& why = problem ? *problem : ignored;
  why.clear();
  if (path.empty()) return std::nullopt;
  // Opened without blocking, and read only when it is a regular file: a FIFO
  // in its place would wait for a writer, a folder cannot be read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) why = std::strerror(errno);
    return std::nullopt;
  }
  struct stat info {};
  std::string bytes;
  if (::fstat(fd, &info) != 0) {
    why = std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    why = "it is not a regular file";
  } else {
    // No more than the limit is read: a huge file (or a link to a sparse one)
    // in its place cannot hold the start.
    bytes.resize(SettingsFileReadLimit);
    std::size_t size = 0;
    while (size < bytes.size()) {
      const ssize_t got = ::read(fd, bytes.data() + size, bytes.size() - size);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) why = std::strerror(errno);
      if (got <= 0) break;
      size += static_cast<std::size_t>(got);
    }
    bytes.resize(size);
  }
  ::close(fd);
  if (!why.empty()) return std::nullopt;
  return ParseSettings(bytes);
}

std::filesystem::path SettingsPathFor(const char* xdgConfigHome, const char* home) {
  std::filesystem::path config;
  if (xdgConfigHome && xdgConfigHome[0] == '/') {
    config = xdgConfigHome;
  } else if (home && home[0] == '/') {
    config = std::filesystem::path(home) / ".config";
  } else {
    return {};
  }
  return config / "trovask" / "Trovask.ini";
}

}  // namespace trovask
