// What the walk needs of Git's configuration: core.excludesFile and
// core.ignoreCase, read from the system's, the user's and the repository's
// config files, the later ones overriding the earlier. Only the plain
// "key = value" form is read (no include.path, no conditional includes).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace trovask {

// Where Git looks for the user's files, from the environment.
struct GitPlaces {
  std::string Home;           // $HOME
  std::string XdgConfigHome;  // $XDG_CONFIG_HOME, else $HOME/.config
  std::string GlobalConfig;   // $GIT_CONFIG_GLOBAL: read instead of the two global files
  bool SystemConfig = true;   // /etc/gitconfig, unless $GIT_CONFIG_NOSYSTEM
};

GitPlaces GitPlacesOfEnvironment();

struct GitSettings {
  std::optional<std::string> ExcludesFile;
  bool IgnoreCase = false;
};

// Reads one config file's text over what earlier files set.
void ReadGitConfig(std::string_view content, GitSettings& settings);

// A path value as Git takes it: "~/" stands for the home folder.
std::string ExpandHome(const std::string& path, const GitPlaces& places);

}  // namespace trovask
