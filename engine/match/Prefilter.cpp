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

// What a line that holds the string must hold one of: the string itself, or
// a pattern's required literals (none when it has none).
std::vector<std::string> NeededBytes(const SearchTerms& terms, std::size_t string) {
  if (terms.Patterns) return terms.Patterns->RequiredLiterals(string);
  const std::string& bytes = terms.Strings[string].Bytes;
  return bytes.empty() ? std::vector<std::string>() : std::vector<std::string>{bytes};
}

std::vector<ByteSearcher> SearchersOf(const std::vector<std::string>& needles, bool ignoreCase) {
  std::vector<ByteSearcher> searchers;
  for (const std::string& needle : needles) searchers.emplace_back(needle, ignoreCase);
  return searchers;
}

}  // namespace

Prefilter::Prefilter(const SearchTerms& terms, const SearchOptions& options) {
  const bool anyMode = options.ORedStrings && !options.StringsInOrder;
  if (anyMode) {
    for (std::size_t i = 0; i < terms.Strings.size(); ++i) {
      const std::vector<std::string> needed = NeededBytes(terms, i);
      if (needed.empty()) {  // occurs everywhere
        enabled_ = false;
        return;
      }
      for (ByteSearcher& searcher : SearchersOf(needed, options.IgnoreCase)) searchers_.push_back(searcher);
    }
  } else {
    if (terms.Strings.empty()) {  // every line matches
      enabled_ = false;
      return;
    }
    for (std::size_t i = 0; i < terms.Strings.size(); ++i) {
      const std::vector<std::string> needed = NeededBytes(terms, i);
      if (!needed.empty()) groups_.push_back(SearchersOf(needed, options.IgnoreCase));
    }
    if (groups_.empty()) {
      enabled_ = false;
      return;
    }
    needsAll_ = true;
  }
  next_.assign(searchers_.size(), -1);
}

void Prefilter::Reset() { std::fill(next_.begin(), next_.end(), -1); }

// Every string is needed, so only the one that occurs least in the first
// block searched is looked for (one of its literals, for a pattern with
// alternatives: their occurrences added up).
void Prefilter::ChooseRarest(const unsigned char* data, std::size_t size) {
  chosen_ = true;
  std::size_t rarest = 0, fewest = static_cast<std::size_t>(-1);
  for (std::size_t i = 0; i < groups_.size(); ++i) {
    std::size_t count = 0;
    for (const ByteSearcher& searcher : groups_[i]) {
      if (count >= fewest) break;
      count += CountUpTo(searcher, data, size, fewest - count);
    }
    if (count < fewest) {
      fewest = count;
      rarest = i;
    }
  }
  searchers_ = std::move(groups_[rarest]);
  groups_.clear();
  next_.assign(searchers_.size(), -1);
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
