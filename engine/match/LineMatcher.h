// Decides whether one line matches the search strings under the options.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/api/SearchRequest.h"
#include "engine/match/SearchTerms.h"

namespace trovask {

// A line as the matcher sees it: the bytes before the line's first zero
// character, its LF included when it has one, as read. For Ignore Case the
// strings are upper-cased (SearchTerms::UpperCaseAll) and their finders match
// a-z in the line without case.
struct LineView {
  const unsigned char* Data = nullptr;
  std::size_t Size = 0;

  LineView Tail(std::size_t from) const { return {Data + from, Size - from}; }
};

constexpr std::size_t NotFound = static_cast<std::size_t>(-1);

// The whole-word rule: whether the `length` bytes at `position` stand as a
// whole word, with a word start before them (line start or a space) and a
// word end after them (end of line, LF, CR or space). Tab and punctuation are
// neither. The matcher and every highlighter of hits decide by this alone.
bool IsWholeWordOccurrence(LineView line, std::size_t position, std::size_t length);

// Whether the occurrence of `needle` at `position`, or any later one, stands
// as a whole word.
bool IsWholeWordAt(LineView line, std::size_t position, const ByteSearcher& needle);

// With patterns (SearchTerms::Patterns), a line whose matching hit a limit
// before any rule settled it is Undecided: neither listed nor passed over,
// but reported.
enum class LineVerdict : std::uint8_t { NoMatch, Match, Undecided };

// The strings as literal text, or as patterns when the terms hold them: a
// pattern's occurrence is its leftmost match at or after a position, in the
// line without its LF, and its whole-word test and Direct Order's gap look
// at the match's ends.
LineVerdict JudgeLine(LineView line, const SearchTerms& terms, const SearchOptions& options);
bool LineMatches(LineView line, const SearchTerms& terms, const SearchOptions& options);

// What patterns are matched against: the line without its final LF.
LineView PatternSubject(LineView line);
// Where a pattern's next match may start after one at `position`: the
// next character's first byte.
std::size_t NextPatternStart(LineView line, std::size_t position);

}  // namespace trovask
