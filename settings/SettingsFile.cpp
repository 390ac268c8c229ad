/*
 * Turns stored settings into values and lays them over the ones in use. ReadSettings fetches the
 * file's bytes through ReadRegularFile, and ParseSettings hands them through a ViewBuffer to the
 * line parser. The SettingsFound that results has gaps where nothing was read, and MergedSettings
 * keeps the current value for those.
 */
#include "settings/SettingsFile.h"

#include <cstdlib>
#include <fstream>
#include <streambuf>
#include <system_error>

#include "settings/SettingsLines.h"
#include "settings/SettingsStore.h"

namespace trovask {

namespace {

// The position here is also the index into SettingsFound::Options and the order of the option
// lines, so moving an entry would give stored answers to other options.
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

// at() throws std::out_of_range for an index outside 0 to 8.
bool& OptionAt(SearchOptions& options, int index) { return options.*OptionMembers.at(index); }
bool OptionAt(const SearchOptions& options, int index) {
  return options.*OptionMembers.at(index);
}

Settings MergedSettings(Settings current, const SettingsFound& found) {
  if (found.PathText) current.PathText = *found.PathText;
  if (found.FileText) current.FileText = *found.FileText;
  if (found.SearchText) current.SearchText = *found.SearchText;
  for (int i = 0; i < OptionCount; ++i) {
    // This asks whether a value was found, not whether it is true: a stored NO does replace a
    // current YES.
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

std::optional<SettingsFound> ReadSettings(const std::filesystem::path& path, std::string* problem) {
  std::string ignored;
  std::string& why = problem ? *problem : ignored;
  why.clear();
  if (path.empty()) return std::nullopt;
  // Bytes past the limit are dropped without a problem being reported, and an empty file gives a
  // SettingsFound with nothing in it, not nullopt.
  const std::optional<std::string> bytes = ReadRegularFile(path, SettingsFileReadLimit, why);
  if (!bytes) return std::nullopt;
  return ParseSettings(*bytes);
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
