/*
 * Turns a list of patterns into name masks and path patterns, and tells whether a file or folder
 * matches them. SplitFilePatterns cuts the text at each ";", and AddPattern puts each pattern into
 * one of the lists of FilePatterns by its "!" in front, its "/" at the end and any "/" inside.
 * Name masks look at the name alone; path patterns are compared part by part with the folder and
 * name that PathParts has split.
 */
#include "engine/match/FilePatterns.h"

#include <algorithm>

#include "engine/file/FileSystem.h"
#include "engine/text/MaskMatch.h"

namespace trovask {

namespace {

bool AnyMatches(const std::vector<Text>& masks, std::string_view name) {
  return std::any_of(masks.begin(), masks.end(), [name](const Text& mask) { return MaskMatches(mask, name); });
}

// The parts of a path pattern; a leading "./" and empty parts say nothing.
PathPattern SplitPathPattern(std::u16string_view pattern) {
  PathPattern parts;
  std::size_t start = 0;
  while (start <= pattern.size()) {
    const std::size_t end = std::min(pattern.find(u'/', start), pattern.size());
    const std::u16string_view part = pattern.substr(start, end - start);
    if (!part.empty() && part != u".") parts.emplace_back(UpperCasedAZ(part));
    start = end + 1;
  }
  return parts;
}

// The parts of a subject's path, its name last.
std::vector<std::string_view> PathParts(const PatternSubject& path) {
  // Folder "src/gen/" with name "a.c" gives src, gen, a.c; the name makes sure there is at least
  // one part.
  std::vector<std::string_view> parts;
  std::string_view folder = path.Folder;
  while (!folder.empty()) {
    const std::size_t end = folder.find(path.Separator);
    parts.push_back(folder.substr(0, end));
    folder.remove_prefix(end == std::string_view::npos ? folder.size() : end + 1);
  }
  parts.push_back(path.Name);
  return parts;
}

// Backtracks only over "**" parts: a few in a pattern, a few levels deep.
bool PartsMatch(const PathPattern& pattern, std::size_t p, const std::vector<std::string_view>& parts,
                std::size_t at) {
  if (p == pattern.size()) return at == parts.size();
  if (pattern[p] == u"**") {
    for (std::size_t skip = at; skip <= parts.size(); ++skip)
      if (PartsMatch(pattern, p + 1, parts, skip)) return true;
    return false;
  }
  return at < parts.size() && MaskMatches(pattern[p], parts[at]) && PartsMatch(pattern, p + 1, parts, at + 1);
}

// The path is split once for all the patterns.
bool AnyPathMatches(const std::vector<PathPattern>& patterns, const PatternSubject& path) {
  if (patterns.empty()) return false;
  const std::vector<std::string_view> parts = PathParts(path);
  return std::any_of(patterns.begin(), patterns.end(),
                     [&parts](const PathPattern& pattern) { return PartsMatch(pattern, 0, parts, 0); });
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view Trimmed(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// "!src/gen/" loses both marks and goes to ExcludeFolderPaths as SRC, GEN. A pattern of marks
// alone is dropped.
void AddPattern(std::u16string_view pattern, FilePatterns& patterns) {
  const bool excluding = !pattern.empty() && pattern.front() == u'!';
  if (excluding) pattern.remove_prefix(1);
  const bool folder = !pattern.empty() && pattern.back() == u'/';
  if (folder) pattern.remove_suffix(1);
  if (pattern.empty()) return;
  if (IsPathPattern(pattern)) {
    PathPattern parts = SplitPathPattern(pattern);
    // "./." has no parts. Kept in IncludePaths, it would match nothing and yet stop Includes from
    // accepting every name.
    if (parts.empty()) return;
    // A folder path without "!" is kept as text, not parts, since it is only quoted in a note.
    if (folder && excluding) patterns.ExcludeFolderPaths.push_back(std::move(parts));
    else if (folder) patterns.IncludeFolders.emplace_back(pattern);
    else (excluding ? patterns.ExcludePaths : patterns.IncludePaths).push_back(std::move(parts));
    return;
  }
  if (folder) {
    (excluding ? patterns.ExcludeFolders : patterns.IncludeFolders).emplace_back(pattern);
  } else {
    (excluding ? patterns.Exclude : patterns.Include).emplace_back(pattern);
  }
}

}  // namespace

bool IsPatternList(std::u16string_view fileText) {
  return fileText.find(u';') != std::u16string_view::npos || (!fileText.empty() && fileText.front() == u'!');
}

FilePatterns SplitFilePatterns(std::u16string_view fileText) {
  FilePatterns patterns;
  const bool several = fileText.find(u';') != std::u16string_view::npos;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = std::min(fileText.find(u';', start), fileText.size());
    const std::u16string_view pattern = fileText.substr(start, end - start);
    // Trimming comes first so that "!" is found in front in "*.c; !build/"; a lone pattern keeps
    // its blanks.
    AddPattern(several ? Trimmed(pattern) : pattern, patterns);
    // Tested after the pattern is added, so the last one counts; a final ";" yields an empty
    // pattern that AddPattern drops.
    if (end == fileText.size()) break;
    start = end + 1;
  }
  return patterns;
}

Text FolderPatternWithoutBang(std::u16string_view fileText, bool isList) {
  // A lone "build/" is a plain mask, so it gives nothing here unless isList is set.
  if (!isList && !IsPatternList(fileText)) return Text();
  const FilePatterns patterns = SplitFilePatterns(fileText);
  return patterns.IncludeFolders.empty() ? Text() : patterns.IncludeFolders.front();
}

Text IgnoredFolderPatternNote(std::u16string_view fileText) {
  const Text name = FolderPatternWithoutBang(fileText);
  if (name.empty()) return Text();
  return u" -- Folder pattern " + name + u"/ ignored: write !" + name + u"/ to leave such folders out";
}

bool IsPathPattern(std::u16string_view pattern) { return pattern.find(u'/') != std::u16string_view::npos; }

bool PathPatternMatches(const PathPattern& pattern, const PatternSubject& path) {
  return PartsMatch(pattern, 0, PathParts(path), 0);
}

bool FilePatterns::Includes(const PatternSubject& file) const {
  // With "!" patterns alone every file is included, and Excludes does the narrowing.
  if (Include.empty() && IncludePaths.empty()) return true;
  return AnyMatches(Include, file.Name) || AnyPathMatches(IncludePaths, file);
}

bool FilePatterns::Excludes(const PatternSubject& file) const {
  return AnyMatches(Exclude, file.Name) || AnyPathMatches(ExcludePaths, file);
}

// "!gen/" matches a gen at any depth, while "!src/gen/" must match the whole path, so it does not
// leave out lib/src/gen.
bool FilePatterns::ExcludesFolder(const PatternSubject& folder) const {
  return AnyMatches(ExcludeFolders, folder.Name) || AnyPathMatches(ExcludeFolderPaths, folder);
}

}  // namespace trovask
