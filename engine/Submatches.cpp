#include "engine/Submatches.h"

#include <algorithm>

#include "engine/ByteSearch.h"

namespace trovask {

namespace {

bool BeginsWord(std::string_view text, std::size_t at) { return at == 0 || text[at - 1] == ' '; }

// The block search the engine uses, folding a-z itself under Ignore Case
// (the strings may come upper-cased or as typed).
ByteSearcher FinderFor(const SearchString& s, bool ignoreCase) {
  if (!ignoreCase) return ByteSearcher(s.Bytes, false);
  std::string upper = s.Bytes;
  UpperCaseAZ(reinterpret_cast<unsigned char*>(upper.data()), upper.size());
  return ByteSearcher(upper, true);
}

}  // namespace

std::vector<Submatch> FindSubmatches(std::string_view text, const SearchTerms& terms,
                                     const SearchOptions& options) {
  return SubmatchFinder(terms, options).Find(text);
}

SubmatchFinder::SubmatchFinder(const SearchTerms& terms, const SearchOptions& options)
    : wholeWord_(options.WholeWord) {
  for (const SearchString& s : terms.Strings) {
    if (s.Bytes.empty()) continue;
    finders_.push_back(FinderFor(s, options.IgnoreCase));
    longest_ = std::max(longest_, s.Bytes.size());
  }
}

std::vector<Submatch> SubmatchFinder::Find(std::string_view text) const {
  std::vector<Submatch> found;
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  for (const ByteSearcher& finder : finders_) {
    const std::size_t length = finder.Length();
    for (std::size_t from = 0; from + length <= text.size();) {
      const std::size_t hit = finder.Find(data + from, text.size() - from);
      if (hit == ByteSearcher::npos) break;
      const std::size_t at = from + hit;
      if (!wholeWord_ || BeginsWord(text, at)) found.push_back({at, at + length});
      from = at + 1;  // overlapping occurrences count too
    }
  }
  std::sort(found.begin(), found.end(), [](const Submatch& a, const Submatch& b) {
    return a.Start != b.Start ? a.Start < b.Start : a.End < b.End;
  });
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

}  // namespace trovask
