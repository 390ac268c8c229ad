/*
 * Finds where Git's configuration lies from the environment, and folds the text of one config file
 * at a time into a GitSettings. The text comes from the caller, and a key that is found overwrites
 * what the settings held, so files must be passed from lowest to highest priority. Values are
 * stored as written; a leading "~/" is replaced only when ExpandHome is called.
 */
#include "engine/ignore/GitConfig.h"

#include <cstdlib>

#include "engine/text/Text.h"

namespace trovask {

namespace {

// An unset variable and an empty one both give an empty string, so callers can't tell them apart.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string Lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(LowerAZ(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// A value: quotes joined, backslash escapes read, a '#' or ';' outside quotes
// starts a comment, blanks at either end dropped.
std::string ValueOf(std::string_view raw) {
  std::string value;
  bool quoted = false;
  // For `"a b" c  # note`, value has grown to 7 bytes at the '#', but keep is 5, so the result is
  // "a b c".
  std::size_t keep = 0;  // the value's length up to its last byte that is not an unquoted blank
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '"') {
      quoted = !quoted;
      keep = value.size();
    } else if (c == '\\' && i + 1 < raw.size()) {
      const char e = raw[++i];
      value += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'b' ? '\b' : e;
      keep = value.size();
    } else if (!quoted && (c == '#' || c == ';')) {
      break;
    } else if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
      // An inner blank is added without moving keep, so it survives only if something follows it.
      if (!value.empty()) value += c;
    } else {
      value += c;
      keep = value.size();
    }
  }
  value.resize(keep);
  return value;
}

bool BooleanOf(const std::string& value) {
  const std::string v = Lowered(value);
  // Any other text counts as true, "2" included.
  if (v == "false" || v == "no" || v == "off" || v == "0" || v.empty()) return false;
  return true;
}

}  // namespace

GitPlaces GitPlacesOfEnvironment() {
  GitPlaces places;
  places.Home = Env("HOME");
  places.XdgConfigHome = Env("XDG_CONFIG_HOME");
  if (places.XdgConfigHome.empty() && !places.Home.empty()) places.XdgConfigHome = places.Home + "/.config";
  places.GlobalConfig = Env("GIT_CONFIG_GLOBAL");
  const std::string noSystem = Env("GIT_CONFIG_NOSYSTEM");
  places.SystemConfig = noSystem.empty() || !BooleanOf(noSystem);
  return places;
}

void ReadGitConfig(std::string_view content, GitSettings& settings) {
  std::string section;
  while (!content.empty()) {
    const std::size_t end = content.find('\n');
    std::string_view line = Trimmed(content.substr(0, end));
    // On the last line end is npos, and end + 1 would wrap to 0: nothing would be removed and the
    // loop would not end.
    content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line[0] == '[') {
      const std::size_t close = line.find(']');
      std::string_view name = line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
      // A subsection ("[remote \"origin\"]") is another section than [core].
      section = Lowered(Trimmed(name));
      line = close == std::string_view::npos ? std::string_view() : Trimmed(line.substr(close + 1));
      if (line.empty()) continue;  // "[core] key = value" on one line is allowed too
    }
    // Keys ahead of the first header have an empty section and are skipped here too.
    if (section != "core") continue;
    const std::size_t equals = line.find('=');
    const std::string key = Lowered(Trimmed(line.substr(0, equals)));
    const bool hasValue = equals != std::string_view::npos;
    const std::string value = hasValue ? ValueOf(line.substr(equals + 1)) : std::string();
    // A bare "ignorecase" means true while "ignorecase =" means false; a bare "excludesfile"
    // leaves the earlier value.
    if (key == "excludesfile" && hasValue)
      settings.ExcludesFile = value;
    else if (key == "ignorecase")
      settings.IgnoreCase = !hasValue || BooleanOf(value);
  }
}

std::string ExpandHome(const std::string& path, const GitPlaces& places) {
  // "~" alone and "~name/x" stay unchanged.
  if (path.size() >= 2 && path[0] == '~' && path[1] == '/') return places.Home + path.substr(1);
  return path;
}

}  // namespace trovask
