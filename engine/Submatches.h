// Where the search strings occur in a listed line: for highlighting hits and
// for printers that report them.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/ByteSearch.h"
#include "engine/SearchRequest.h"
#include "engine/SearchTerms.h"

namespace trovask {

struct Submatch {
  std::size_t Start = 0;  // byte offsets into the line's text
  std::size_t End = 0;
  friend bool operator==(const Submatch&, const Submatch&) = default;
};

// Every occurrence of each string in `text`, overlapping ones included,
// sorted by start then end, equal pairs once. Ignore Case folds a-z on both
// sides; with Whole Words an occurrence counts when it begins a word (at the
// line's start or after a space), the matcher's own start rule.
std::vector<Submatch> FindSubmatches(std::string_view text, const SearchTerms& terms,
                                     const SearchOptions& options);

// The same, for many lines of one search: the strings' block searches are
// made once.
class SubmatchFinder {
 public:
  SubmatchFinder() = default;
  SubmatchFinder(const SearchTerms& terms, const SearchOptions& options);
  std::vector<Submatch> Find(std::string_view text) const;
  // The longest string's length in bytes.
  std::size_t Longest() const { return longest_; }

 private:
  std::vector<ByteSearcher> finders_;
  bool wholeWord_ = false;
  std::size_t longest_ = 0;
};

}  // namespace trovask
