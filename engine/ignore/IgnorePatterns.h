// The patterns of one ignore file (a ".gitignore", ".git/info/exclude", the
// global excludes file) and the decision they make for one path, as Git
// reads them: the last pattern that matches decides, "!" lets a path in
// again, a trailing '/' matches folders only, a pattern with a '/' before its
// end is anchored to the file's folder, any other is matched against the
// name alone.
#pragma once

#include <array>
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

// The patterns of one file, indexed by the byte they must end with: a name
// is tried only against the patterns that end with its last byte (a-z
// without case) and those that end with a wildcard, so that a file of a
// hundred patterns costs a dozen tries per name.
class IgnoreList {
 public:
  IgnoreList() = default;
  // base: the folder of the file, relative to the work tree's top, with a
  // final '/' (empty at the top); anchored patterns match below it.
  IgnoreList(std::string base, std::vector<IgnorePattern> patterns);

  const std::string& Base() const { return base_; }
  bool Empty() const { return patterns_.empty(); }
  // Patterns read after the ones there, which they override.
  void Append(std::vector<IgnorePattern> patterns);

  // What the list decides for a path under Base (path: relative to the work
  // tree's top, name: its last part): true ignored, false let in, unset when
  // no pattern matches.
  std::optional<bool> Decide(std::string_view path, std::string_view name, bool isFolder, bool foldCase) const;

 private:
  static constexpr std::size_t AnyEnd = 256;  // the key of the patterns that end with a wildcard
  static std::size_t EndKey(const std::string& glob);
  void Index();

  std::string base_;
  std::vector<IgnorePattern> patterns_;
  // Indices into patterns_, ascending within each key; key k's run is
  // [start_[k], start_[k + 1]).
  std::vector<std::uint32_t> byEnd_;
  std::array<std::uint32_t, AnyEnd + 2> start_{};
};

// The lines of a file: blank ones and those that begin with '#' are none;
// trailing spaces are dropped unless escaped by '\'; a CR before the LF
// and a UTF-8 byte-order mark are dropped.
std::vector<IgnorePattern> ParseIgnoreFile(std::string_view content);


}  // namespace trovask
