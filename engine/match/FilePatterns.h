// The File Name Only text as a list of patterns: "*.c;*.h;!build/".
//
// A text that holds ";" or begins with "!" is a list; any other text is one
// mask, matched by MaskMatches alone. In a list, blanks
// around each pattern are dropped when there is more than one, a pattern
// that begins with "!" leaves out what it matches, and one that ends with
// "/" names folders.
#pragma once

#include <string_view>
#include <vector>

#include "engine/text/Text.h"

namespace trovask {

struct FilePatterns {
  std::vector<Text> Include;         // file names to search; none: every name
  std::vector<Text> Exclude;         // "!*.min.js": file names never searched
  std::vector<Text> ExcludeFolders;  // "!build/": folders never entered, at any depth
  std::vector<Text> IncludeFolders;  // "build/" without "!": not a valid pattern

  // A name that an including pattern matches (every name when there is none).
  bool Includes(std::string_view name) const;
  // A name that a "!" file pattern matches.
  bool Excludes(std::string_view name) const;
  // A file to search: included, and matched by no "!" file pattern.
  bool Selects(std::string_view name) const { return Includes(name) && !Excludes(name); }
  // A folder that the walk must not enter.
  bool ExcludesFolder(std::string_view name) const;
};

bool IsPatternList(std::u16string_view fileText);
FilePatterns SplitFilePatterns(std::u16string_view fileText);
// The first folder pattern without "!" ("build" for "*.c;build/"), which
// names nothing the search can do; empty when there is none.
Text FolderPatternWithoutBang(std::u16string_view fileText);
// For the window's final status: " -- Folder pattern build/ ignored: ..."
// when the text holds a folder pattern without "!", else nothing.
Text IgnoredFolderPatternNote(std::u16string_view fileText);

}  // namespace trovask
