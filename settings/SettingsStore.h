// Where the settings file lives and how it is replaced: SettingsStore.cpp on
// POSIX systems, windows/SettingsStore.cpp on Windows.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "settings/SettingsFile.h"

namespace trovask {

// On Windows: WINDIR followed by \temp\Trovask.ini. Elsewhere:
// SettingsPathFor this process's environment: $XDG_CONFIG_HOME, else the
// home folder ($HOME, else the user's entry in the password database).
std::filesystem::path SettingsPath();

// The bytes of a regular file, at most `limit` of them (one more than a
// caller allows tells it the file is larger). nullopt when it is missing
// (`why` empty) or cannot be read: `why` then says why ("it is not a regular
// file", the system's message). Nothing in its place can make it wait: a
// FIFO or a device is refused, not opened for reading.
// Why ReadRegularFile refuses a folder, a FIFO or a device in the file's place.
inline constexpr const char* NotARegularFile = "it is not a regular file";

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::size_t limit, std::string& why);

// The writer: the new file is written beside the old one and renamed over
// it. False when nothing was written; the caller shows no message either way.
bool WriteSettings(const std::filesystem::path& path, const Settings& settings);

}  // namespace trovask
