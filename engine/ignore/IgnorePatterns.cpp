#include "engine/ignore/IgnorePatterns.h"

#include "engine/ignore/GlobMatch.h"
#include "engine/text/Text.h"

namespace trovask {

namespace {

unsigned char Lower(char c) { return LowerAZ(static_cast<unsigned char>(c)); }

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

// The glob is matched recursively, a level per '*': a longer line (no path
// of the system is longer) is no pattern, so that no file can exhaust a
// thread's stack.
constexpr std::size_t MostPatternBytes = 4096;

std::optional<IgnorePattern> ParseLine(std::string_view line) {
  if (line.empty() || line[0] == '#' || line.size() > MostPatternBytes) return std::nullopt;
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
  if (line.empty()) return std::nullopt;  // "//": no name left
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
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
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

IgnoreList::IgnoreList(std::string base, std::vector<IgnorePattern> patterns)
    : base_(std::move(base)), patterns_(std::move(patterns)) {
  Index();
}

void IgnoreList::Append(std::vector<IgnorePattern> patterns) {
  patterns_.insert(patterns_.end(), std::make_move_iterator(patterns.begin()), std::make_move_iterator(patterns.end()));
  Index();
}

// The byte every path that the pattern matches ends with (a-z lower-cased), or AnyEnd.
std::size_t IgnoreList::EndKey(const std::string& glob) {
  const char last = glob.back();
  if (last == '*' || last == '?' || last == ']' || last == '\\') return AnyEnd;
  if (glob.size() >= 2 && glob[glob.size() - 2] == '\\') return AnyEnd;  // an escaped byte: not worth reading out
  return Lower(last);
}

void IgnoreList::Index() {
  start_.fill(0);
  for (const IgnorePattern& pattern : patterns_) ++start_[EndKey(pattern.Glob) + 1];
  for (std::size_t key = 1; key < start_.size(); ++key) start_[key] += start_[key - 1];
  byEnd_.assign(patterns_.size(), 0);
  std::array<std::uint32_t, AnyEnd + 2> next = start_;
  for (std::uint32_t i = 0; i < patterns_.size(); ++i) byEnd_[next[EndKey(patterns_[i].Glob)]++] = i;
}

std::optional<bool> IgnoreList::Decide(std::string_view path, std::string_view name, bool isFolder,
                                       bool foldCase) const {
  if (patterns_.empty() || name.empty()) return std::nullopt;
  const std::string_view below = path.substr(base_.size());
  const std::size_t key = Lower(name.back());
  // The two runs, each from its last index down, merged: the last pattern that matches decides.
  std::uint32_t ended = start_[key + 1], any = start_[AnyEnd + 1];
  const std::uint32_t endedStart = start_[key], anyStart = start_[AnyEnd];
  while (ended > endedStart || any > anyStart) {
    const bool fromEnded = any == anyStart || (ended > endedStart && byEnd_[ended - 1] > byEnd_[any - 1]);
    const IgnorePattern& pattern = patterns_[byEnd_[fromEnded ? --ended : --any]];
    if (pattern.FoldersOnly && !isFolder) continue;
    if (Matches(pattern, pattern.NameOnly ? name : below, foldCase)) return !pattern.Negated;
  }
  return std::nullopt;
}

}  // namespace trovask
