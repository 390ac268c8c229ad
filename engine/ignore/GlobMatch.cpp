/*
 * Matches a whole path against a glob pattern, byte by byte, with optional folding of a-z. Match
 * walks both strings together and calls itself after each star to try the possible lengths of what
 * the star takes, while MatchSet judges one byte against one bracket set. A '/' is matched only by
 * a literal '/' or by a "**" that fills a whole path component. The three-way Outcome tells a star
 * whether taking one more byte can still help.
 */
#include "engine/ignore/GlobMatch.h"

#include <cctype>
#include <cstddef>

#include "engine/text/Text.h"

namespace trovask {

// The unsigned parameter keeps c in the range that the <cctype> functions accept. An unknown name
// gives false, just as a byte outside the class does.
bool InPosixClass(std::string_view name, unsigned char c) {
  if (name == "alnum") return std::isalnum(c);
  if (name == "alpha") return std::isalpha(c);
  if (name == "blank") return c == ' ' || c == '\t';
  if (name == "cntrl") return std::iscntrl(c);
  if (name == "digit") return std::isdigit(c);
  if (name == "graph") return std::isgraph(c);
  if (name == "lower") return std::islower(c);
  if (name == "print") return std::isprint(c);
  if (name == "punct") return std::ispunct(c);
  if (name == "space") return std::isspace(c);
  if (name == "upper") return std::isupper(c);
  if (name == "xdigit") return std::isxdigit(c);
  return false;
}

namespace {

bool SameByte(unsigned char p, unsigned char t, bool fold) { return p == t || (fold && LowerAZ(p) == LowerAZ(t)); }

// Tells an unknown class, which breaks the pattern, from a known one that merely lacks the byte;
// InPosixClass answers false to both.
bool IsClassName(std::string_view name) {
  for (std::string_view known : {"alnum", "alpha", "blank", "cntrl", "digit", "graph", "lower", "print", "punct",
                                 "space", "upper", "xdigit"})
    if (name == known) return true;
  return false;
}

// How a set "[...]" starting at pattern[at] ends: where it ends (just past
// its ']'), whether it matches c; an unknown class or no ']' makes the
// whole pattern fail (end 0).
struct SetResult {
  std::size_t End = 0;
  bool Matches = false;
};

// p[at] must be the '['. The scan goes on after a hit, because the end of the set is needed and a
// later error still voids it.
SetResult MatchSet(std::string_view p, std::size_t at, unsigned char c, bool fold) {
  std::size_t i = at + 1;
  bool negate = false;
  if (i < p.size() && (p[i] == '!' || p[i] == '^')) {
    negate = true;
    ++i;
  }
  bool matched = false;
  // A ']' in first place is a member, not the end: "[]a]" matches ']' or 'a'.
  bool first = true;
  for (;; first = false) {
    if (i >= p.size()) return {};
    unsigned char pc = static_cast<unsigned char>(p[i]);
    if (pc == ']' && !first) break;
    if (pc == '[' && i + 1 < p.size() && p[i + 1] == ':') {
      const std::size_t close = p.find(":]", i + 2);
      const std::size_t bracket = p.find(']', i + 2);
      if (close != std::string_view::npos && close + 1 == bracket) {
        const std::string_view name = p.substr(i + 2, close - i - 2);
        if (!IsClassName(name)) return {};
        if (InPosixClass(name, c) || (fold && (InPosixClass(name, LowerAZ(c)) || InPosixClass(name, UpperAZ(c))))) matched = true;
        i = close + 2;
        continue;
      }
      // No ":]" before the next ']': the '[' is a byte of the set.
    }
    // This comes after the test for the closing ']', so an escaped "\]" is a member.
    if (pc == '\\') {
      if (++i >= p.size()) return {};
      pc = static_cast<unsigned char>(p[i]);
    }
    ++i;
    // A '-' just before the closing ']' is no range: "[a-]" holds 'a' and '-'.
    if (i + 1 < p.size() && p[i] == '-' && p[i + 1] != ']') {
      std::size_t hi_at = i + 1;
      if (p[hi_at] == '\\' && ++hi_at >= p.size()) return {};
      const unsigned char hi = static_cast<unsigned char>(p[hi_at]);
      i = hi_at + 1;
      // With folding, the byte is tried in both cases against the bounds as written: 'B' is in
      // "[a-c]" through 'b'. A range whose bounds are reversed matches nothing.
      if ((c >= pc && c <= hi) || (fold && ((LowerAZ(c) >= pc && LowerAZ(c) <= hi) || (UpperAZ(c) >= pc && UpperAZ(c) <= hi))))
        matched = true;
      continue;
    }
    if (SameByte(pc, c, fold)) matched = true;
  }
  // For "[!a-c]" and 'd', matched is false and negate true, so the set matches, with End 6. A
  // closed set never ends at 0, which leaves that value free to mean failure.
  return {i + 1, matched != negate};
}

enum class Outcome { Match, NoMatch, Fail };

// p from pi, t from ti. Fail: no later start of the text can match either
// (the text ran out, or the pattern is broken), so the caller's star stops trying.
Outcome Match(std::string_view p, std::size_t pi, std::string_view t, std::size_t ti, bool fold) {
  while (pi < p.size()) {
    const unsigned char pc = static_cast<unsigned char>(p[pi]);
    if (pc == '*') {
      const std::size_t starStart = pi;
      while (pi < p.size() && p[pi] == '*') ++pi;
      // "**" spans folders only between slashes or the pattern's ends; in "a**" it acts like a
      // single star.
      const bool atStart = starStart == 0 || p[starStart - 1] == '/';
      const bool atEnd = pi == p.size() || p[pi] == '/' || (p[pi] == '\\' && pi + 1 < p.size() && p[pi + 1] == '/');
      const bool anyFolders = pi - starStart >= 2 && atStart && atEnd;
      if (anyFolders && pi < p.size() && p[pi] == '/') {
        // "**/" may stand for no folder at all.
        if (Match(p, pi + 1, t, ti, fold) == Outcome::Match) return Outcome::Match;
      }
      if (pi == p.size()) {
        if (anyFolders) return Outcome::Match;
        return t.find('/', ti) == std::string_view::npos ? Outcome::Match : Outcome::NoMatch;
      }
      // The star takes nothing at first, then one byte more each round: "*.c" on "a.c" fails at
      // 'a' and matches from the '.'.
      for (;; ++ti) {
        const Outcome rest = Match(p, pi, t, ti, fold);
        // Passing Fail up also stops the outer stars, which saves retrying every start in a text
        // already known to be too short.
        if (rest != Outcome::NoMatch) return rest;
        if (ti >= t.size()) return Outcome::Fail;
        // This is NoMatch rather than Fail, since an outer "**" may still succeed from a later
        // start.
        if (!anyFolders && t[ti] == '/') return Outcome::NoMatch;
      }
    }
    if (ti >= t.size()) return Outcome::Fail;
    const unsigned char tc = static_cast<unsigned char>(t[ti]);
    if (pc == '?') {
      if (tc == '/') return Outcome::NoMatch;
      ++pi;
    } else if (pc == '[') {
      const SetResult set = MatchSet(p, pi, tc, fold);
      if (set.End == 0) return Outcome::Fail;
      // The '/' test is needed because a negated set such as "[!a]" would otherwise take a
      // separator.
      if (!set.Matches || tc == '/') return Outcome::NoMatch;
      pi = set.End;
    } else {
      std::size_t literal = pi;
      if (pc == '\\' && ++literal >= p.size()) return Outcome::Fail;
      if (!SameByte(static_cast<unsigned char>(p[literal]), tc, fold)) return Outcome::NoMatch;
      pi = literal + 1;
    }
    ++ti;
  }
  // Text left over is only NoMatch: for "*a" on "aa" the first try leaves one 'a', and the star
  // must move on to reach the match.
  return ti == t.size() ? Outcome::Match : Outcome::NoMatch;
}

}  // namespace

bool GlobMatches(std::string_view pattern, std::string_view path, bool foldCase) {
  return Match(pattern, 0, path, 0, foldCase) == Outcome::Match;
}

}  // namespace trovask
