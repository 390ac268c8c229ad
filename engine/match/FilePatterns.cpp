#include "engine/match/FilePatterns.h"

#include <algorithm>

#include "engine/file/FileSystem.h"
#include "engine/text/MaskMatch.h"

namespace trovask {

namespace {

bool AnyMatches(const std::vector<Text>& masks, std::string_view name) {
  return std::any_of(masks.begin(), masks.end(), [name](const Text& mask) { return MaskMatches(mask, name); });
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view Trimmed(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

void AddPattern(std::u16string_view pattern, FilePatterns& patterns) {
  const bool excluding = !pattern.empty() && pattern.front() == u'!';
  if (excluding) pattern.remove_prefix(1);
  const bool folder = !pattern.empty() && pattern.back() == u'/';
  if (folder) pattern.remove_suffix(1);
  if (pattern.empty()) return;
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
    AddPattern(several ? Trimmed(pattern) : pattern, patterns);
    if (end == fileText.size()) break;
    start = end + 1;
  }
  return patterns;
}

Text FolderPatternWithoutBang(std::u16string_view fileText) {
  if (!IsPatternList(fileText)) return Text();
  const FilePatterns patterns = SplitFilePatterns(fileText);
  return patterns.IncludeFolders.empty() ? Text() : patterns.IncludeFolders.front();
}

Text IgnoredFolderPatternNote(std::u16string_view fileText) {
  const Text name = FolderPatternWithoutBang(fileText);
  if (name.empty()) return Text();
  return u" -- Folder pattern " + name + u"/ ignored: write !" + name + u"/ to leave such folders out";
}

bool FilePatterns::Includes(std::string_view name) const {
  return Include.empty() || AnyMatches(Include, name);
}

bool FilePatterns::Excludes(std::string_view name) const { return AnyMatches(Exclude, name); }

bool FilePatterns::ExcludesFolder(std::string_view name) const { return AnyMatches(ExcludeFolders, name); }

}  // namespace trovask
