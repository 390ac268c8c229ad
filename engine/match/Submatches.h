// Where the search strings occur in a listed line: for highlighting hits and
// for printers that report them.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/text/ByteSearch.h"
#include "engine/api/SearchRequest.h"
#include "engine/match/SearchTerms.h"

namespace trovask {

struct Submatch {
  std::size_t Start = 0;  // byte offsets into the line's text
  std::size_t End = 0;
  friend bool operator==(const Submatch&, const Submatch&) = default;
};

// Finds the search strings in the lines of one search; their block searches
// are made once.
class SubmatchFinder {
 public:
  SubmatchFinder() = default;
  SubmatchFinder(SearchTerms terms, const SearchOptions& options);
  // Every occurrence of each string in `text` (a line's bytes without its
  // LF) that starts before `startsBefore`, overlapping ones included, sorted
  // by start then end, equal pairs once. Ignore Case folds a-z on both sides;
  // with Whole Words an occurrence counts only when the matcher's whole-word
  // rule accepts it (IsWholeWordOccurrence), judged on the whole text.
  std::vector<Submatch> Find(std::string_view text, std::size_t startsBefore = std::string_view::npos) const;
  // The same, into `found` (emptied first), so that a caller that keeps it
  // from line to line allocates nothing once it is large enough.
  void Find(std::string_view text, std::size_t startsBefore, std::vector<Submatch>& found) const;
  // The longest string's length in bytes.
  std::size_t Longest() const;
  // How many bytes from the line's start decide every occurrence that starts
  // before `startLimit`: as far as the longest string reaches from the last
  // such start, and with Whole Words the byte after it that the whole-word
  // rule looks at. Find on that many bytes finds what it finds on the whole
  // line.
  std::size_t BytesDeciding(std::size_t startLimit) const;

 private:
  void FindMatches(std::string_view text, std::size_t startsBefore, std::vector<Submatch>& found) const;

  std::vector<ByteSearcher> finders_;
  // With regular expressions: each pattern's matches, left to right, as the
  // matcher finds them (a match that is not a whole word gives way to the
  // next one that starts after its start).
  std::shared_ptr<const PatternSet> patterns_;
  bool wholeWord_ = false;
};

}  // namespace trovask
