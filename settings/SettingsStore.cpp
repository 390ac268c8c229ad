#include "settings/SettingsStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace trovask {

namespace {

const char* HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  const passwd* user = ::getpwuid(::getuid());
  return user ? user->pw_dir : nullptr;
}

// The folder of the file, created for this user alone when it is new.
bool MakeFolder(const std::filesystem::path& folder) {
  std::error_code error;
  if (std::filesystem::is_directory(folder, error)) return true;
  std::filesystem::create_directories(folder.parent_path(), error);
  return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

// A file its user may not write (made read-only) is left as it is, as a file
// opened for writing would be: renaming a new one over it would get round that.
bool MayReplace(const std::filesystem::path& path) {
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 || errno == ENOENT;
}

}  // namespace

Text CurrentDirectoryText() {
  std::error_code error;
  const auto current = std::filesystem::current_path(error);
  return error ? Text() : FromUtf8(current.native());
}

// Opened without blocking, and read only when it is a regular file: a FIFO
// in its place would wait for a writer, a folder cannot be read.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::size_t limit, std::string& why) {
  why.clear();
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
    why = NotARegularFile;
  } else {
    // No more than the limit is read: a huge file (or a link to a sparse one)
    // in its place cannot hold the start.
    bytes.resize(limit);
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
  return bytes;
}

std::filesystem::path SettingsPath() {
  return SettingsPathFor(std::getenv("XDG_CONFIG_HOME"), HomeFolder());
}

bool WriteSettings(const std::filesystem::path& path, const Settings& settings) {
  if (path.empty() || !MayReplace(path) || !MakeFolder(path.parent_path())) return false;
  std::string name = path.native() + ".XXXXXX";
  std::vector<char> temporary(name.begin(), name.end());
  temporary.push_back('\0');
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  // The old file stays whole until the new one is complete on disk.
  const bool written = WriteAll(fd, FormatSettings(settings)) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (written && closed && ::rename(temporary.data(), path.c_str()) == 0) return true;
  ::unlink(temporary.data());
  return false;
}

}  // namespace trovask
