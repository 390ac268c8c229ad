#include "engine/match/LineMatcher.h"

#include <algorithm>
#include <cstring>

namespace trovask {

namespace {

bool IsWordEnd(unsigned char c) { return c == 0 || c == '\n' || c == '\r' || c == ' '; }

bool IsWordStart(LineView line, std::size_t position) {
  return position == 0 || line.Data[position - 1] == ' ';
}

unsigned char CharAt(LineView line, std::size_t position) {
  return position < line.Size ? line.Data[position] : 0;  // the terminating zero
}

// Lowest position at or after `from` where the finder's needle occurs, or NotFound.
std::size_t FindFrom(LineView line, const ByteSearcher& finder, std::size_t from) {
  if (from > line.Size) return NotFound;
  const std::size_t at = finder.Find(line.Data + from, line.Size - from);
  return at == ByteSearcher::npos ? NotFound : from + at;
}

// The one character allowed between two strings with Direct Order may be one
// UTF-8 character: its byte length, 1 when no valid sequence begins there.
std::size_t GapCharLength(LineView line, std::size_t position) {
  if (position >= line.Size) return 1;
  const std::size_t n = Utf8SequenceLength(line.Data + position, line.Size - position);
  return n == 0 ? 1 : n;
}

struct Span {
  std::size_t Start = 0;
  std::size_t End = 0;
};

// The strings as literal text: an occurrence is the string's bytes.
class LiteralFinder {
 public:
  explicit LiteralFinder(const SearchTerms& terms) : terms_(terms) {}
  std::size_t Count() const { return terms_.Strings.size(); }
  bool Find(LineView line, std::size_t string, std::size_t from, Span& found) const {
    const SearchString& s = terms_.Strings[string];
    const std::size_t at = FindFrom(line, s.Finder, from);
    if (at == NotFound) return false;
    found = {at, at + s.Bytes.size()};
    return true;
  }
  // Where the search for a later occurrence than one at `position` starts:
  // overlapping occurrences count.
  static std::size_t After(LineView, std::size_t position) { return position + 1; }

 private:
  const SearchTerms& terms_;
};

// The strings as patterns: an occurrence is the leftmost match at or after
// a position. A match that hits a limit leaves the line undecided.
class PatternFinder {
 public:
  explicit PatternFinder(const PatternSet& patterns) : patterns_(patterns) {}
  std::size_t Count() const { return patterns_.Size(); }
  bool Find(LineView line, std::size_t pattern, std::size_t from, Span& found) {
    PatternMatch match;
    switch (patterns_.Find(pattern, line.Data, line.Size, from, match)) {
      case PatternOutcome::Found: found = {match.Start, match.End}; return true;
      case PatternOutcome::LimitHit: undecided_ = true; return false;
      case PatternOutcome::None: break;
    }
    return false;
  }
  // The next character's start: a match begins only at one.
  static std::size_t After(LineView line, std::size_t position) {
    ++position;
    while (position < line.Size && (line.Data[position] & 0xC0) == 0x80) ++position;
    return position;
  }
  bool Undecided() const { return undecided_; }

 private:
  const PatternSet& patterns_;
  bool undecided_ = false;
};

// Whether the occurrence found, or a later one of the same string, stands as
// a whole word.
template <class Finder>
bool WholeWordFrom(LineView line, Finder& finder, std::size_t string, Span found) {
  for (;;) {
    if (IsWholeWordOccurrence(line, found.Start, found.End - found.Start)) return true;
    if (!finder.Find(line, string, Finder::After(line, found.Start), found)) return false;
  }
}

template <class Finder>
bool FindPassing(LineView line, Finder& finder, std::size_t string, std::size_t from, const SearchOptions& options,
                 Span& found) {
  return finder.Find(line, string, from, found) &&
         (!options.WholeWord || WholeWordFrom(line, finder, string, found));
}

template <class Finder>
bool AllMatch(LineView line, Finder& finder, const SearchOptions& options) {
  Span found;
  for (std::size_t i = 0; i < finder.Count(); ++i) {
    if (!FindPassing(line, finder, i, 0, options, found)) return false;
  }
  return true;
}

template <class Finder>
bool AnyMatch(LineView line, Finder& finder, const SearchOptions& options) {
  Span found;
  for (std::size_t i = 0; i < finder.Count(); ++i) {
    if (FindPassing(line, finder, i, 0, options, found)) return true;
  }
  return false;
}

// Each string is searched from where the previous one's occurrence starts, not
// from its end, so strings may overlap or share one occurrence.
template <class Finder>
bool OrderedMatch(LineView line, Finder& finder, const SearchOptions& options) {
  if (finder.Count() == 0) return true;  // nothing to find: every line matches
  for (;;) {
    Span previous;
    if (!FindPassing(line, finder, 0, 0, options, previous)) return false;
    bool restarted = false;
    for (std::size_t i = 1; i < finder.Count(); ++i) {
      Span found;
      if (!FindPassing(line, finder, i, previous.Start, options, found)) return false;
      // Direct Order: a gap of more than one character after the previous
      // occurrence's end restarts the whole test on the text after it. The
      // text before it is gone for good, so the new start counts as a word
      // start. Deliberate.
      if (options.DirectOrder && found.Start > previous.End + GapCharLength(line, previous.End)) {
        line = line.Tail(std::max(previous.End, Finder::After(line, previous.Start)));
        restarted = true;
        break;
      }
      previous = found;
    }
    if (!restarted) return true;
  }
}

template <class Finder>
bool MatchesWith(LineView line, Finder& finder, const SearchOptions& options) {
  if (options.StringsInOrder) return OrderedMatch(line, finder, options);
  if (options.ORedStrings) return AnyMatch(line, finder, options);
  return AllMatch(line, finder, options);
}

bool LiteralLineMatches(LineView line, const SearchTerms& terms, const SearchOptions& options) {
  LiteralFinder finder(terms);
  return MatchesWith(line, finder, options);
}

// Kept out of JudgeLine so that its literal branch stays as lean as
// LineMatches: the piece loop judges every line through it.
[[gnu::noinline]] LineVerdict JudgePatterns(LineView line, const PatternSet& patterns, const SearchOptions& options) {
  PatternFinder finder(patterns);
  if (MatchesWith(PatternSubject(line), finder, options)) return LineVerdict::Match;
  return finder.Undecided() ? LineVerdict::Undecided : LineVerdict::NoMatch;
}

}  // namespace

bool IsWholeWordOccurrence(LineView line, std::size_t position, std::size_t length) {
  return IsWordEnd(CharAt(line, position + length)) && IsWordStart(line, position);
}

bool IsWholeWordAt(LineView line, std::size_t position, const ByteSearcher& needle) {
  while (position != NotFound) {
    if (IsWholeWordOccurrence(line, position, needle.Length())) return true;
    position = FindFrom(line, needle, position + 1);
  }
  return false;
}

LineView PatternSubject(LineView line) {
  if (line.Size > 0 && line.Data[line.Size - 1] == '\n') --line.Size;
  return line;
}

LineVerdict JudgeLine(LineView line, const SearchTerms& terms, const SearchOptions& options) {
  if (terms.Patterns) return JudgePatterns(line, *terms.Patterns, options);
  return LiteralLineMatches(line, terms, options) ? LineVerdict::Match : LineVerdict::NoMatch;
}

bool LineMatches(LineView line, const SearchTerms& terms, const SearchOptions& options) {
  if (terms.Patterns) return JudgePatterns(line, *terms.Patterns, options) == LineVerdict::Match;
  return LiteralLineMatches(line, terms, options);
}

std::size_t NextPatternStart(LineView line, std::size_t position) { return PatternFinder::After(line, position); }

}  // namespace trovask
