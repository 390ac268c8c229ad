#include "settings/SettingsFile.h"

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

SettingsFound ParseSettings(std::string_view bytes) {
  ViewBuffer buffer(bytes);
  return ParseSettingsLines(buffer);
}

std::optional<SettingsFound> ReadSettings(const std::filesystem::path& path) {
  if (path.empty()) return std::nullopt;
  // Only a file is read: a folder or a FIFO in its place counts as a file that
  // cannot be opened (opening a FIFO would wait for a writer).
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream file(path, std::ios::binary);
  if (!file.is_open()) return std::nullopt;
  // No more than the limit is read: a huge file (or a link to a sparse one)
  // in its place cannot hold the start.
  std::string bytes(SettingsFileReadLimit, '\0');
  try {
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  } catch (const std::ios_base::failure&) {  // the file buffer throws on a read error
    return std::nullopt;
  }
  if (file.bad()) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(file.gcount()));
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
