#include "engine/match/LineMatcher.h"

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

std::size_t FindString(LineView line, const SearchString& s, std::size_t from) {
  return FindFrom(line, s.Finder, from);
}

// The one character allowed between two strings with Direct Order may be one
// UTF-8 character: its byte length, 1 when no valid sequence begins there.
std::size_t GapCharLength(LineView line, std::size_t position) {
  if (position >= line.Size) return 1;
  const std::size_t n = Utf8SequenceLength(line.Data + position, line.Size - position);
  return n == 0 ? 1 : n;
}

bool PassesWholeWord(LineView line, std::size_t position, const SearchString& s,
                     const SearchOptions& options) {
  return !options.WholeWord || IsWholeWordAt(line, position, s.Finder);
}

bool AllMatch(LineView line, const SearchTerms& terms, const SearchOptions& options) {
  for (const auto& s : terms.Strings) {
    const std::size_t at = FindString(line, s, 0);
    if (at == NotFound || !PassesWholeWord(line, at, s, options)) return false;
  }
  return true;
}

bool AnyMatch(LineView line, const SearchTerms& terms, const SearchOptions& options) {
  for (const auto& s : terms.Strings) {
    const std::size_t at = FindString(line, s, 0);
    if (at != NotFound && PassesWholeWord(line, at, s, options)) return true;
  }
  return false;
}

// Each string is searched from where the previous one's occurrence starts, not
// from its end, so strings may overlap or share one occurrence.
bool OrderedMatch(LineView line, const SearchTerms& terms, const SearchOptions& options) {
  if (terms.Strings.empty()) return true;  // nothing to find: every line matches
  for (;;) {
    const SearchString& first = terms.Strings.front();
    std::size_t previous = FindString(line, first, 0);
    if (previous == NotFound || !PassesWholeWord(line, previous, first, options)) return false;
    std::size_t previousLength = first.Bytes.size();
    bool restarted = false;
    for (std::size_t i = 1; i < terms.Strings.size(); ++i) {
      const SearchString& s = terms.Strings[i];
      const std::size_t at = FindString(line, s, previous);
      if (at == NotFound || !PassesWholeWord(line, at, s, options)) return false;
      // Direct Order: a gap of more than one character restarts the whole test
      // on the text after the previous string's occurrence. The text before it
      // is gone for good, so the new start counts as a word start. Deliberate.
      if (options.DirectOrder &&
          at - previous > previousLength + GapCharLength(line, previous + previousLength)) {
        line = line.Tail(previous + previousLength);
        restarted = true;
        break;
      }
      previous = at;
      previousLength = s.Bytes.size();
    }
    if (!restarted) return true;
  }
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

bool LineMatches(LineView line, const SearchTerms& terms, const SearchOptions& options) {
  if (options.StringsInOrder) return OrderedMatch(line, terms, options);
  if (options.ORedStrings) return AnyMatch(line, terms, options);
  return AllMatch(line, terms, options);
}

}  // namespace trovask
