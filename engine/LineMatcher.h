// Decides whether one line matches the search strings under the options.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/SearchRequest.h"
#include "engine/SearchTerms.h"

namespace trovask {

// A line as the matcher sees it: the bytes before the line's first zero
// character, its LF included when it has one. Letter case is settled before
// the matcher is called (the scan upper-cases line and strings for Ignore Case).
struct LineView {
  const unsigned char* Data = nullptr;
  std::size_t Size = 0;

  LineView Tail(std::size_t from) const { return {Data + from, Size - from}; }
};

constexpr std::size_t NotFound = static_cast<std::size_t>(-1);

// Lowest position at or after `from` where `needle` occurs, or NotFound.
std::size_t FindIn(LineView line, std::string_view needle, std::size_t from);

// Whether the occurrence of `needle` at `position`, or any later one, stands
// as a whole word: a word start before it (line start or a space) and a word
// end after it (end of line, LF, CR or space).
bool IsWholeWordAt(LineView line, std::size_t position, std::string_view needle);

bool LineMatches(LineView line, const SearchTerms& terms, const SearchOptions& options);

}  // namespace trovask
