#include "engine/match/Prefilter.h"

#include <algorithm>

namespace trovask {

namespace {

std::size_t CountUpTo(const ByteSearcher& searcher, const unsigned char* data, std::size_t size,
                      std::size_t cap) {
  std::size_t count = 0, at = 0;
  while (count < cap) {
    const std::size_t hit = searcher.Find(data + at, size - at);
    if (hit == ByteSearcher::npos) break;
    ++count;
    at += hit + 1;
  }
  return count;
}

// What a line that holds the string must hold: the string itself, or a
// pattern's required literal (empty when it has none).
const std::string& NeededBytes(const SearchTerms& terms, std::size_t string) {
  return terms.Patterns ? terms.Patterns->RequiredLiteral(string) : terms.Strings[string].Bytes;
}

}  // namespace

Prefilter::Prefilter(const SearchTerms& terms, const SearchOptions& options) {
  const bool anyMode = options.ORedStrings && !options.StringsInOrder;
  if (anyMode) {
    for (std::size_t i = 0; i < terms.Strings.size(); ++i) {
      const std::string& needed = NeededBytes(terms, i);
      if (needed.empty()) {  // occurs everywhere
        enabled_ = false;
        return;
      }
      searchers_.emplace_back(needed, options.IgnoreCase);
    }
  } else {
    if (terms.Strings.empty()) {  // every line matches
      enabled_ = false;
      return;
    }
    for (std::size_t i = 0; i < terms.Strings.size(); ++i) {
      const std::string& needed = NeededBytes(terms, i);
      if (!needed.empty()) searchers_.emplace_back(needed, options.IgnoreCase);
    }
    if (searchers_.empty()) {
      enabled_ = false;
      return;
    }
    needsAll_ = true;
  }
  next_.assign(searchers_.size(), -1);
}

void Prefilter::Reset() { std::fill(next_.begin(), next_.end(), -1); }

// Every string is needed, so only the one that occurs least in the first
// block searched is looked for.
void Prefilter::ChooseRarest(const unsigned char* data, std::size_t size) {
  chosen_ = true;
  std::size_t rarest = 0, fewest = static_cast<std::size_t>(-1);
  for (std::size_t i = 0; i < searchers_.size(); ++i) {
    const std::size_t count = CountUpTo(searchers_[i], data, size, fewest);
    if (count < fewest) {
      fewest = count;
      rarest = i;
    }
  }
  searchers_ = {searchers_[rarest]};
  next_.assign(1, -1);
}

// With several strings that may each match, every string has its own pass,
// and where it was found is kept until the search has gone past it: the
// tight loop of one string at a time is faster than one pass that tests them
// all at every stride.
std::size_t Prefilter::NextCandidate(const unsigned char* data, std::size_t from, std::size_t size) {
  if (needsAll_ && !chosen_) ChooseRarest(data + from, size - from);
  std::size_t best = size;
  for (std::size_t i = 0; i < searchers_.size(); ++i) {
    if (next_[i] < static_cast<std::int64_t>(from)) {
      const std::size_t at = searchers_[i].Find(data + from, size - from);
      next_[i] = static_cast<std::int64_t>(at == ByteSearcher::npos ? size : from + at);
    }
    best = std::min(best, static_cast<std::size_t>(next_[i]));
  }
  return best;
}

}  // namespace trovask
