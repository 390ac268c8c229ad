// Where the settings file lives and how it is replaced: SettingsStore.cpp on
// POSIX systems, windows/SettingsStore.cpp on Windows.
#pragma once

#include <filesystem>

#include "settings/SettingsFile.h"

namespace trovask {

// On Windows: WINDIR followed by \temp\Trovask.ini. Elsewhere:
// SettingsPathFor this process's environment: $XDG_CONFIG_HOME, else the
// home folder ($HOME, else the user's entry in the password database).
std::filesystem::path SettingsPath();

// The writer: the new file is written beside the old one and renamed over
// it. False when nothing was written; the caller shows no message either way.
bool WriteSettings(const std::filesystem::path& path, const Settings& settings);

}  // namespace trovask
