// The settings file: the three input texts and the nine options of the main
// window, kept between runs as twelve lines of single-byte text.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/api/SearchRequest.h"
#include "engine/text/Text.h"

namespace trovask {

constexpr int OptionCount = 9;
constexpr std::size_t SettingsLineLimit = 100000;  // characters of one line, line feed included
constexpr std::size_t SettingsFileReadLimit = 1 << 20;  // bytes of the file read at most

// The option flags by position, in the order of SearchOptions and of the file.
bool& OptionAt(SearchOptions& options, int index);
bool OptionAt(const SearchOptions& options, int index);

struct Settings {
  Text PathText;
  Text FileText;
  Text SearchText;
  SearchOptions Options;

  friend bool operator==(const Settings&, const Settings&) = default;
};

// What a read found. A value is missing when its line is missing or cannot be
// read (a text line without a colon); the window keeps what it has for it.
struct SettingsFound {
  std::optional<Text> PathText;
  std::optional<Text> FileText;
  std::optional<Text> SearchText;
  std::array<std::optional<bool>, OptionCount> Options;
};

// The found values laid over the current ones.
Settings MergedSettings(Settings current, const SettingsFound& found);

// False when the current directory lies on drive A: or B:, the floppy drives,
// whose slow or absent media the program never touches; true otherwise.
bool SettingsEnabled(std::u16string_view currentDirectory);
Text CurrentDirectoryText();

// $XDG_CONFIG_HOME/trovask/Trovask.ini, or ~/.config/trovask/Trovask.ini when
// the variable is unset, empty or not an absolute path. Empty when no home
// folder is known either: then nothing is read or written.
std::filesystem::path SettingsPathFor(const char* xdgConfigHome, const char* home);

// The reader over the file's bytes, and over the file: nullopt when the file
// is missing or cannot be read, with `problem` (when given) saying why it
// could not be read ("it is not a regular file", the system's message), or
// empty for a missing file.
SettingsFound ParseSettings(std::string_view bytes);
std::optional<SettingsFound> ReadSettings(const std::filesystem::path& path, std::string* problem = nullptr);

// The twelve lines as the writer (see SettingsStore.h) writes them.
std::string FormatSettings(const Settings& settings);

}  // namespace trovask
