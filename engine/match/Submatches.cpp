#include "engine/match/Submatches.h"

#include <algorithm>
#include <limits>

#include "engine/text/ByteSearch.h"
#include "engine/match/LineMatcher.h"

namespace trovask {

namespace {

// Sorted by start then end, equal pairs once.
void SortOnce(std::vector<Submatch>& found) {
  std::sort(found.begin(), found.end(), [](const Submatch& a, const Submatch& b) {
    return a.Start != b.Start ? a.Start < b.Start : a.End < b.End;
  });
  found.erase(std::unique(found.begin(), found.end()), found.end());
}

}  // namespace

// The strings' own block searches, folding a-z under Ignore Case as the
// engine's do (the strings may come upper-cased or as typed).
SubmatchFinder::SubmatchFinder(SearchTerms terms, const SearchOptions& options) : wholeWord_(options.WholeWord) {
  patterns_ = terms.Patterns;
  if (patterns_) return;
  if (options.IgnoreCase) terms.UpperCaseAll();
  for (const SearchString& s : terms.Strings) {
    if (!s.Bytes.empty()) finders_.push_back(s.Finder);
  }
}

std::size_t SubmatchFinder::Longest() const {
  std::size_t longest = 0;
  for (const ByteSearcher& finder : finders_) longest = std::max(longest, finder.Length());
  return longest;
}

std::size_t SubmatchFinder::BytesDeciding(std::size_t startLimit) const {
  if (patterns_) return std::numeric_limits<std::size_t>::max();  // a match may look at any byte
  const std::size_t longest = Longest();
  if (startLimit == 0 || longest == 0) return 0;  // nothing can start before it
  const std::size_t reach = longest - 1 + (wholeWord_ ? 1 : 0);
  const std::size_t most = std::numeric_limits<std::size_t>::max();
  return startLimit > most - reach ? most : startLimit + reach;
}

std::vector<Submatch> SubmatchFinder::Find(std::string_view text, std::size_t startsBefore) const {
  std::vector<Submatch> found;
  Find(text, startsBefore, found);
  return found;
}

void SubmatchFinder::Find(std::string_view text, std::size_t startsBefore, std::vector<Submatch>& found) const {
  found.clear();
  if (patterns_) return FindMatches(text, startsBefore, found);
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  const LineView line{data, text.size()};
  for (const ByteSearcher& finder : finders_) {
    const std::size_t length = finder.Length();
    // Where an occurrence that starts before the bound can end.
    const std::size_t searched = std::min(text.size(), startsBefore < text.size() ? startsBefore + length - 1 : text.size());
    for (std::size_t from = 0; from + length <= searched;) {
      const std::size_t hit = finder.Find(data + from, searched - from);
      if (hit == ByteSearcher::npos) break;
      const std::size_t at = from + hit;
      if (!wholeWord_ || IsWholeWordOccurrence(line, at, length)) found.push_back({at, at + length});
      from = at + 1;  // overlapping occurrences count too
    }
  }
  if (finders_.size() < 2) return;  // one string's occurrences come in order, each once
  SortOnce(found);
}

// Empty matches mark nothing; a pattern's matches do not overlap each other.
void SubmatchFinder::FindMatches(std::string_view text, std::size_t startsBefore, std::vector<Submatch>& found) const {
  const LineView line{reinterpret_cast<const unsigned char*>(text.data()), text.size()};
  for (std::size_t i = 0; i < patterns_->Size(); ++i) {
    PatternMatch match;
    for (std::size_t from = 0; patterns_->Find(i, line.Data, line.Size, from, match) == PatternOutcome::Found;) {
      if (match.Start >= startsBefore) break;
      const bool marked = match.End > match.Start &&
                          (!wholeWord_ || IsWholeWordOccurrence(line, match.Start, match.End - match.Start));
      if (marked) found.push_back({match.Start, match.End});
      from = marked ? match.End : NextPatternStart(line, match.Start);
    }
  }
  if (patterns_->Size() > 1) SortOnce(found);
}

}  // namespace trovask
