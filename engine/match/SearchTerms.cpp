/*
 * Turns the typed search text, path and file mask into what a search works with. The text is split
 * at spaces into strings, each with its bytes and a finder, and for a regex request the same bytes
 * are then compiled into one pattern set. Path and mask are joined first and split again
 * afterwards, so folders typed in the mask end up in the folder path.
 */
#include "engine/match/SearchTerms.h"

#include <algorithm>
#include <stdexcept>

#include "engine/match/FilePatterns.h"

namespace trovask {

namespace {

// A string is compared as the zero-terminated text it would be in a buffer,
// so only the characters before any zero character take part.
SearchString MakeSearchString(std::u16string_view chars) {
  SearchString s;
  s.Chars = Text(chars);
  // With no zero character, find gives npos and substr takes the whole text. Chars is not cut, so
  // it can be longer than Bytes.
  s.Bytes = ToUtf8(chars.substr(0, chars.find(u'\0')));
  s.Finder = ByteSearcher(s.Bytes, false);
  return s;
}

}  // namespace

void SearchTerms::UpperCaseAll() {
  for (auto& s : Strings) {
    UpperCaseAZ(s.Chars);
    for (auto& b : s.Bytes) b = static_cast<char>(UpperAZ(static_cast<unsigned char>(b)));
    // Rebuilt after the bytes change, since the old finder was made from the bytes as typed and
    // without folding.
    s.Finder = ByteSearcher(s.Bytes, true);
  }
}

SearchTerms SplitSearchText(std::u16string_view searchText) {
  SearchTerms terms;
  std::size_t i = 0;
  while (i < searchText.size()) {
    while (i < searchText.size() && searchText[i] == u' ') ++i;
    const std::size_t start = i;
    while (i < searchText.size() && searchText[i] != u' ') ++i;
    // Trailing spaces leave i at start, so no empty string is added. "ab  cde " gives "ab" and
    // "cde", with Longest 3, counted in 16-bit units, not bytes.
    if (i > start) {
      terms.Strings.push_back(MakeSearchString(searchText.substr(start, i - start)));
      terms.Longest = std::max<std::int32_t>(terms.Longest, static_cast<std::int32_t>(i - start));
    }
  }
  terms.Count = static_cast<std::int32_t>(terms.Strings.size());
  return terms;
}

std::optional<PatternError> MakeSearchTerms(const SearchRequest& request, SearchTerms& terms) {
  terms = SplitSearchText(request.SearchText);
  if (!request.Regex) return std::nullopt;
  std::vector<std::string> patterns;
  std::vector<Text> shown;
  for (const SearchString& s : terms.Strings) {
    patterns.push_back(s.Bytes);
    shown.push_back(s.Chars);
  }
  PatternError error;
  terms.Patterns = PatternSet::Compile(patterns, shown, request.Options.IgnoreCase, error);
  // On failure terms still holds the split strings with null Patterns, which elsewhere means
  // literal text, so callers must check the result first.
  if (!terms.Patterns) return error;
  return std::nullopt;
}

SearchTerms SearchTermsOf(const SearchRequest& request) {
  SearchTerms terms;
  if (const auto error = MakeSearchTerms(request, terms))
    throw std::invalid_argument("cannot compile pattern " + ToUtf8(error->Pattern) + ": " + error->Message);
  return terms;
}

ComposedPath ComposeSearchPath(std::u16string_view pathText, std::u16string_view fileText,
                               PathStyle style, bool patternList) {
  const char16_t sep = style.Separator;
  ComposedPath composed;
  Text& path = composed.SearchPath;
  path = Text(pathText);
  // Only one trailing separator is removed: "dir//" keeps one of them.
  if (!path.empty() && path.back() == sep) path.pop_back();
  path += sep;
  path += fileText;

  // A list of patterns is the mask whole: its "!build/" names no folder to search.
  if (patternList || IsPatternList(fileText)) {
    composed.FolderPath = path.substr(0, path.size() - fileText.size());
    composed.FileMask = Text(fileText);
    composed.WalkMask = composed.FileMask;
    return composed;
  }
  const std::size_t lastSep = path.rfind(sep);
  composed.FolderPath = path.substr(0, lastSep + 1);
  std::size_t maskStart = lastSep + 1;
  if (style.ColonStartsMask) {
    const std::size_t lastColon = path.rfind(u':');
    // A colon before the last separator, as in a drive prefix, does not start the mask.
    if (lastColon != Text::npos && lastColon > lastSep) maskStart = lastColon + 1;
  }
  composed.FileMask = path.substr(maskStart);
  composed.WalkMask = composed.FileMask;
  return composed;
}

}  // namespace trovask
