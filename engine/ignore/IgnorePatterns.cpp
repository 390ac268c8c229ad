#include "engine/ignore/IgnorePatterns.h"

#include "engine/ignore/GlobMatch.h"

namespace trovask {

namespace {

bool IsGlobByte(char c) { return c == '*' || c == '?' || c == '[' || c == '\\'; }

bool HasGlobByte(std::string_view s) {
  for (char c : s)
    if (IsGlobByte(c)) return true;
  return false;
}

// Trailing spaces go, unless the last is escaped; a final lone '\' stays.
std::string_view TrimTrailingSpaces(std::string_view line) {
  std::size_t keep = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == ' ') continue;
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    keep = i + 1;
  }
  return line.substr(0, keep);
}

std::optional<IgnorePattern> ParseLine(std::string_view line) {
  if (line.empty() || line[0] == '#') return std::nullopt;
  line = TrimTrailingSpaces(line);
  if (line.empty()) return std::nullopt;
  IgnorePattern pattern;
  if (line[0] == '!') {
    pattern.Negated = true;
    line.remove_prefix(1);
  }
  if (!line.empty() && line.back() == '/') {
    pattern.FoldersOnly = true;
    line.remove_suffix(1);
  }
  if (line.empty()) return std::nullopt;  // "/" or "!" alone match nothing
  const std::size_t slash = line.find('/');
  pattern.NameOnly = slash == std::string_view::npos;
  if (slash == 0) line.remove_prefix(1);
  pattern.Glob = std::string(line);
  if (!HasGlobByte(line))
    pattern.Form = IgnorePattern::Shape::Literal;
  else if (line[0] == '*' && !HasGlobByte(line.substr(1)))
    pattern.Form = IgnorePattern::Shape::Suffix;
  return pattern;
}

bool SameText(std::string_view a, std::string_view b, bool fold) {
  if (a.size() != b.size()) return false;
  if (!fold) return a == b;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

bool Matches(const IgnorePattern& pattern, std::string_view text, bool fold) {
  switch (pattern.Form) {
    case IgnorePattern::Shape::Literal:
      return SameText(pattern.Glob, text, fold);
    case IgnorePattern::Shape::Suffix: {
      const std::size_t tail = pattern.Glob.size() - 1;
      // '*' never matches a '/': only a name-only pattern takes this shape
      // unless the text's tail holds none.
      if (text.size() < tail) return false;
      const std::string_view end = text.substr(text.size() - tail);
      return SameText(std::string_view(pattern.Glob).substr(1), end, fold) &&
             (pattern.NameOnly || text.substr(0, text.size() - tail).find('/') == std::string_view::npos);
    }
    case IgnorePattern::Shape::Glob:
      return GlobMatches(pattern.Glob, text, fold);
  }
  return false;
}

}  // namespace

std::vector<IgnorePattern> ParseIgnoreFile(std::string_view content) {
  if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
  std::vector<IgnorePattern> patterns;
  while (!content.empty()) {
    std::size_t end = content.find('\n');
    std::string_view line = content.substr(0, end);
    content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (auto pattern = ParseLine(line)) patterns.push_back(std::move(*pattern));
  }
  return patterns;
}

std::optional<bool> Decide(const IgnoreList& list, std::string_view path, std::string_view name, bool isFolder,
                           bool foldCase) {
  const std::string_view below = path.substr(list.Base.size());
  for (auto pattern = list.Patterns.rbegin(); pattern != list.Patterns.rend(); ++pattern) {
    if (pattern->FoldersOnly && !isFolder) continue;
    if (Matches(*pattern, pattern->NameOnly ? name : below, foldCase)) return !pattern->Negated;
  }
  return std::nullopt;
}

}  // namespace trovask
