// The File Name Only text as a list of patterns: "*.c;*.h;!build/".
//
// A text that holds ";" or begins with "!" is a list; any other text is one
// mask, matched by MaskMatches alone. In a list, blanks
// around each pattern are dropped when there is more than one, a pattern
// that begins with "!" leaves out what it matches, and one that ends with
// "/" names folders. A pattern with a "/" inside ("src/*.c", "!gen/**/",
// "*/*") is a path pattern: it matches a path below the searched folder, one
// mask per part ("*" never crosses a "/"; a part "**" stands for any number
// of folders); any other matches a name at any depth.
#pragma once

#include <string_view>
#include <vector>

#include "engine/text/Text.h"

namespace trovask {

// A path pattern's masks, one per part of the path.
using PathPattern = std::vector<Text>;

// A file or folder as the patterns see it: its name, and the path of its
// folder below the searched one, each part followed by the separator ("" at
// the top).
struct PatternSubject {
  std::string_view Folder;
  std::string_view Name;
  char Separator = '/';
};

struct FilePatterns {
  std::vector<Text> Include;         // file names to search; none (and no path pattern): every name
  std::vector<Text> Exclude;         // "!*.min.js": file names never searched
  std::vector<Text> ExcludeFolders;  // "!build/": folders never entered, at any depth
  std::vector<Text> IncludeFolders;  // "build/" without "!": not a valid pattern
  std::vector<PathPattern> IncludePaths;        // "src/*.c"
  std::vector<PathPattern> ExcludePaths;        // "!src/gen/*.c"
  std::vector<PathPattern> ExcludeFolderPaths;  // "!src/gen/"

  // A file that an including pattern matches (every file when there is none).
  bool Includes(const PatternSubject& file) const;
  // A file that a "!" file pattern matches.
  bool Excludes(const PatternSubject& file) const;
  // A file to search: included, and matched by no "!" file pattern.
  bool Selects(const PatternSubject& file) const { return Includes(file) && !Excludes(file); }
  // A folder that the walk must not enter.
  bool ExcludesFolder(const PatternSubject& folder) const;
  // Whether any pattern looks at the folder a name stands in.
  bool HasPathPatterns() const {
    return !IncludePaths.empty() || !ExcludePaths.empty() || !ExcludeFolderPaths.empty();
  }
};

// Whether the path (folder parts, then the name) matches the pattern's parts.
bool PathPatternMatches(const PathPattern& pattern, const PatternSubject& path);

bool IsPatternList(std::u16string_view fileText);
// A pattern of the list with a "/" inside it, once "!" and a final "/" are
// taken off.
bool IsPathPattern(std::u16string_view pattern);
FilePatterns SplitFilePatterns(std::u16string_view fileText);
// The first folder pattern without "!" ("build" for "*.c;build/"), which
// names nothing the search can do; empty when there is none. isList: the
// text is a list even without ";".
Text FolderPatternWithoutBang(std::u16string_view fileText, bool isList = false);
// For the window's final status: " -- Folder pattern build/ ignored: ..."
// when the text holds a folder pattern without "!", else nothing.
Text IgnoredFolderPatternNote(std::u16string_view fileText);

}  // namespace trovask
