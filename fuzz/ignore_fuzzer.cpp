// Git's ignore rules against a plain reading of them: the glob (GlobMatches)
// against a table-filling match over the pattern's parts, and an ignore
// file's decision (IgnoreList, with its index by the patterns' last byte and
// its literal and suffix shortcuts) against trying every pattern, last
// first, with that reference glob. Any bytes may stand in either.
#include <bitset>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "engine/ignore/GlobMatch.h"
#include "engine/ignore/IgnorePatterns.h"

using namespace trovask;

namespace {

[[noreturn]] void Fail(const char* what, const std::string& pattern, const std::string& path) {
  std::fprintf(stderr, "ignore: %s for pattern [%s] and path [%s]\n", what, pattern.c_str(), path.c_str());
  std::abort();
}

unsigned char Lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }
unsigned char Upper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }


const char* const ClassNames[] = {"alnum", "alpha", "blank", "cntrl", "digit", "graph",
                                  "lower", "print", "punct", "space", "upper", "xdigit"};

// One part of a pattern: a byte, '?', a set, '*' (within a name), "**"
// (anything), "**/" (no folder or any run of them).
struct Part {
  enum Kind { Byte, AnyByte, Set, Star, Anything, Folders } kind = Byte;
  unsigned char byte = 0;
  std::bitset<256> members;
  bool negated = false;
};

// The parts, or nothing for a pattern that can match no path (a final '\',
// a set without its ']', an unknown class).
std::optional<std::vector<Part>> Parts(const std::string& p) {
  std::vector<Part> parts;
  const std::size_t n = p.size();
  for (std::size_t i = 0; i < n;) {
    Part part;
    const char c = p[i];
    if (c == '*') {
      std::size_t j = i;
      while (j < n && p[j] == '*') ++j;
      const bool atStart = i == 0 || p[i - 1] == '/';
      const bool atEnd = j == n || p[j] == '/' || (p[j] == '\\' && j + 1 < n && p[j + 1] == '/');
      if (j - i >= 2 && atStart && atEnd) {
        part.kind = j < n && p[j] == '/' ? Part::Folders : Part::Anything;
        i = part.kind == Part::Folders ? j + 1 : j;
      } else {
        part.kind = Part::Star;
        i = j;
      }
    } else if (c == '?') {
      part.kind = Part::AnyByte;
      ++i;
    } else if (c == '[') {
      part.kind = Part::Set;
      ++i;
      if (i < n && (p[i] == '!' || p[i] == '^')) {
        part.negated = true;
        ++i;
      }
      for (bool first = true;; first = false) {
        if (i >= n) return std::nullopt;
        if (p[i] == ']' && !first) break;
        if (p[i] == '[' && i + 1 < n && p[i + 1] == ':') {
          const std::size_t close = p.find(']', i + 2);
          if (close != std::string::npos && close >= i + 3 && p[close - 1] == ':') {
            const std::string name = p.substr(i + 2, close - 1 - (i + 2));
            bool known = false;
            for (const char* k : ClassNames) known |= name == k;
            if (!known) return std::nullopt;
            for (int b = 0; b < 256; ++b)
              if (InPosixClass(name, static_cast<unsigned char>(b))) part.members.set(b);  // the classes are the C locale's, not under test
            i = close + 1;
            continue;
          }
        }
        if (p[i] == '\\' && ++i >= n) return std::nullopt;
        const unsigned char low = p[i++];
        unsigned char high = low;
        if (i + 1 < n && p[i] == '-' && p[i + 1] != ']') {
          std::size_t at = i + 1;
          if (p[at] == '\\' && ++at >= n) return std::nullopt;
          high = p[at];
          i = at + 1;
        }
        for (int b = low; b <= high; ++b) part.members.set(b);
      }
      ++i;
    } else {
      if (c == '\\' && ++i >= n) return std::nullopt;
      part.byte = p[i++];
    }
    parts.push_back(part);
  }
  return parts;
}

bool Takes(const Part& part, unsigned char c, bool fold) {
  switch (part.kind) {
    case Part::Byte: return part.byte == c || (fold && Lower(part.byte) == Lower(c));
    case Part::AnyByte: return c != '/';
    case Part::Set: {
      const bool in = part.members[c] || (fold && (part.members[Lower(c)] || part.members[Upper(c)]));
      return c != '/' && in != part.negated;
    }
    default: return false;
  }
}

// Whether parts [i..] match text [j..], filled from the ends.
bool ReferenceGlob(const std::string& pattern, const std::string& text, bool fold) {
  const auto parts = Parts(pattern);
  if (!parts) return false;
  const std::size_t count = parts->size(), n = text.size();
  std::vector<std::vector<char>> ok(count + 1, std::vector<char>(n + 1, 0));
  ok[count][n] = 1;
  for (std::size_t i = count; i-- > 0;) {
    const Part& part = (*parts)[i];
    for (std::size_t j = n + 1; j-- > 0;) {
      bool m = false;
      switch (part.kind) {
        case Part::Star:
          for (std::size_t k = j; k <= n && !m; ++k) {
            m = ok[i + 1][k];
            if (k < n && text[k] == '/') break;
          }
          break;
        case Part::Anything:
          for (std::size_t k = j; k <= n && !m; ++k) m = ok[i + 1][k];
          break;
        case Part::Folders:
          m = ok[i + 1][j];
          for (std::size_t k = j + 1; k <= n && !m; ++k) m = text[k - 1] == '/' && ok[i + 1][k];
          break;
        default:
          m = j < n && Takes(part, static_cast<unsigned char>(text[j]), fold) && ok[i + 1][j + 1];
      }
      ok[i][j] = m;
    }
  }
  return ok[0][0];
}

// Every pattern, the last first, with the reference glob.
std::optional<bool> ReferenceDecide(const std::vector<IgnorePattern>& patterns, const std::string& below,
                                    const std::string& name, bool isFolder, bool fold) {
  for (auto p = patterns.rbegin(); p != patterns.rend(); ++p) {
    if (p->FoldersOnly && !isFolder) continue;
    if (ReferenceGlob(p->Glob, p->NameOnly ? name : below, fold)) return !p->Negated;
  }
  return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::FuzzInput input(data, size);
  const unsigned flags = input.Byte();
  const bool fold = flags & 1, isFolder = flags & 2;
  const std::string file = input.Bytes(input.Byte());
  std::string path = input.Rest();
  // A path as the walk asks it: parts without an empty one.
  std::string clean;
  for (const char c : path)
    if (c != '/' || (!clean.empty() && clean.back() != '/')) clean += c;
  while (!clean.empty() && clean.back() == '/') clean.pop_back();
  if (clean.empty()) return 0;
  const std::string name = clean.substr(clean.rfind('/') + 1);  // npos + 1 is 0

  // Each line of the file as a glob on its own.
  std::size_t start = 0;
  while (start <= file.size()) {
    const std::size_t end = std::min(file.find('\n', start), file.size());
    const std::string line = file.substr(start, end - start);
    if (GlobMatches(line, clean, fold) != ReferenceGlob(line, clean, fold)) Fail("the glob differs", line, clean);
    start = end + 1;
  }

  // The whole file as an ignore list at the top, and below a first folder.
  const std::vector<IgnorePattern> patterns = ParseIgnoreFile(file);
  for (const std::string& base : {std::string(), clean.substr(0, clean.find('/') + 1)}) {
    if (base.size() >= clean.size()) continue;
    const IgnoreList list(base, patterns);
    const auto got = list.Decide(clean, name, isFolder, fold);
    const auto want = ReferenceDecide(patterns, clean.substr(base.size()), name, isFolder, fold);
    if (got != want) Fail("the list's decision differs", file, clean);
  }
  return 0;
}
