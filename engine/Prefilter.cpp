/*
 * Finds the next place in a block where a matching string may stand, so that what lies before it
 * can be passed over. The constructor picks the strings to look for, or turns the filter off when
 * an empty one would occur everywhere. NextCandidate remembers each searcher's last hit, so from
 * must not go back within a block, and Reset must come before another block.
 */
#include "engine/Prefilter.h"

#include <algorithm>

namespace trovask {

namespace {

bool AnyCannotOccur(const SearchTerms& terms) {
  return std::any_of(terms.Strings.begin(), terms.Strings.end(),
                     [](const SearchString& s) { return !s.CanOccur; });
}

// In the all and ordered modes every string must occur: the longest one is
// looked for, as the likeliest to be rare.
const SearchString* RequiredString(const SearchTerms& terms) {
  const SearchString* longest = &terms.Strings.front();
  for (const auto& s : terms.Strings) {
    if (s.Bytes.size() > longest->Bytes.size()) longest = &s;
  }
  return longest;
}

}  // namespace

Prefilter::Prefilter(const SearchTerms& terms, const SearchOptions& options) {
  const bool anyMode = options.ORedStrings && !options.StringsInOrder;
  if (anyMode) {
    for (const auto& s : terms.Strings) {
      if (!s.CanOccur) continue;
      if (s.Bytes.empty()) {  // occurs everywhere
        enabled_ = false;
        return;
      }
      searchers_.emplace_back(s.Bytes, options.IgnoreCase);
    }
  } else {
    if (terms.Strings.empty()) {  // every line matches
      enabled_ = false;
      return;
    }
    if (!AnyCannotOccur(terms)) {  // otherwise no line can match: no searcher
      const SearchString* required = RequiredString(terms);
      if (required->Bytes.empty()) {
        enabled_ = false;
        return;
      }
      searchers_.emplace_back(required->Bytes, options.IgnoreCase);
    }
  }
  next_.assign(searchers_.size(), -1);
}

void Prefilter::Reset() { std::fill(next_.begin(), next_.end(), -1); }

std::size_t Prefilter::NextCandidate(const unsigned char* data, std::size_t from, std::size_t size) {
  // Without searchers this stays size, meaning no candidate.
  std::size_t best = size;
  for (std::size_t i = 0; i < searchers_.size(); ++i) {
    // A hit at or past from still holds: with hits at 40 and 90 and from 50, only the first
    // searcher runs again. A miss is kept as size, which stops further searches of the block.
    if (next_[i] < static_cast<std::int64_t>(from)) {
      const std::size_t at = searchers_[i].Find(data + from, size - from);
      next_[i] = static_cast<std::int64_t>(at == ByteSearcher::npos ? size : from + at);
    }
    best = std::min(best, static_cast<std::size_t>(next_[i]));
  }
  return best;
}

}  // namespace trovask
