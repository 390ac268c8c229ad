// Finds, in a block of whole lines, where the next line that can match may
// be: a line that cannot hold a string that every matching line must hold
// (or, with Logically OR Strings, any of the strings) is never handed to the
// line matcher.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/text/ByteSearch.h"
#include "engine/api/SearchRequest.h"
#include "engine/match/SearchTerms.h"

namespace trovask {

class Prefilter {
 public:
  // The strings as the matcher will see them (upper-cased for Ignore Case).
  Prefilter(const SearchTerms& terms, const SearchOptions& options);

  // False when every line must go to the matcher (no strings to look for).
  bool Enabled() const { return enabled_; }

  // Forgets what it found in the previous block.
  void Reset();

  // Offset of the first occurrence at or after `from` in [data, data + size)
  // of a string that a matching line needs, or `size` when there is none.
  std::size_t NextCandidate(const unsigned char* data, std::size_t from, std::size_t size);

 private:
  void ChooseRarest(const unsigned char* data, std::size_t size);

  std::vector<ByteSearcher> searchers_;
  // Every string needed: each one's searchers (one of which must find it),
  // until the rarest is chosen into searchers_.
  std::vector<std::vector<ByteSearcher>> groups_;
  std::vector<std::int64_t> next_;  // per searcher, -1 when not yet searched
  bool enabled_ = true;
  bool needsAll_ = false;  // every string must occur: one searcher will do
  bool chosen_ = false;    // the rarest needed string has been picked
};

}  // namespace trovask
