/*
 * Runs each search string's own searcher over a line in turn, then merges the hits of all strings
 * into one ordered list.
 */
#include "engine/Submatches.h"

#include <algorithm>

#include "engine/ByteSearch.h"

namespace trovask {

namespace {

// Testing for position 0 first keeps the index at - 1 inside the text. Only a space counts as a
// separator, so a hit after a tab begins no word.
bool BeginsWord(std::string_view text, std::size_t at) { return at == 0 || text[at - 1] == ' '; }

}  // namespace

// The strings' own block searches, folding a-z under Ignore Case as the
// engine's do (the strings may come upper-cased or as typed).
SubmatchFinder::SubmatchFinder(SearchTerms terms, const SearchOptions& options) : wholeWord_(options.WholeWord) {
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

std::vector<Submatch> SubmatchFinder::Find(std::string_view text) const {
  std::vector<Submatch> found;
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  for (const ByteSearcher& finder : finders_) {
    const std::size_t length = finder.Length();
    // Written as a sum because text.size() - length would wrap around when the text is shorter
    // than the string.
    for (std::size_t from = 0; from + length <= text.size();) {
      const std::size_t hit = finder.Find(data + from, text.size() - from);
      if (hit == ByteSearcher::npos) break;
      const std::size_t at = from + hit;
      if (!wholeWord_ || BeginsWord(text, at)) found.push_back({at, at + length});
      // For "aa" in "aaa" this gives 0-2 and 1-3; stepping by the length would miss the second.
      from = at + 1;  // overlapping occurrences count too
    }
  }
  std::sort(found.begin(), found.end(), [](const Submatch& a, const Submatch& b) {
    return a.Start != b.Start ? a.Start < b.Start : a.End < b.End;
  });
  // unique drops only neighbouring equals, so it relies on the sort above.
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

}  // namespace trovask
