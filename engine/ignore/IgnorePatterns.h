// The patterns of one ignore file (a ".gitignore", ".git/info/exclude", the
// global excludes file) and the decision they make for one path, as Git
// reads them: the last pattern that matches decides, "!" lets a path in
// again, a trailing '/' matches folders only, a pattern with a '/' before its
// end is anchored to the file's folder, any other is matched against the
// name alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trovask {

struct IgnorePattern {
  std::string Glob;        // without its "!", its leading '/' and its trailing '/'
  bool Negated = false;    // "!": what matches is not ignored
  bool FoldersOnly = false;
  bool NameOnly = false;   // no '/': matched against the last name of the path
  // How the glob is matched fastest: all of it literal, a '*' and then a
  // literal (compared with the name's end), or as a glob.
  enum class Shape : std::uint8_t { Literal, Suffix, Glob } Form = Shape::Glob;
};

struct IgnoreList {
  // The folder of the file, relative to the work tree's top, with a final
  // '/' (empty at the top): anchored patterns match below it.
  std::string Base;
  std::vector<IgnorePattern> Patterns;
};

// The lines of a file: blank ones and those that begin with '#' are none;
// trailing spaces are dropped unless escaped by '\'; a CR before the LF
// and a UTF-8 byte-order mark are dropped.
std::vector<IgnorePattern> ParseIgnoreFile(std::string_view content);

// What the list decides for a path under its Base (path: relative to the
// work tree's top, name: its last part): true ignored, false let in, unset
// when no pattern matches.
std::optional<bool> Decide(const IgnoreList& list, std::string_view path, std::string_view name, bool isFolder,
                           bool foldCase);

}  // namespace trovask
