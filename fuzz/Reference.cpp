#include "Reference.h"

namespace trovask::reference {

namespace {

constexpr std::size_t None = static_cast<std::size_t>(-1);
constexpr std::size_t PieceSize = 100000;

using View = std::u16string_view;

// The lowest position at or after `from` where `s` occurs wholly inside the
// line, or None. Plain loops: library templates would bring the harness's
// coverage hooks along.
std::size_t Find(View line, const Chars& s, std::size_t from) {
  for (std::size_t p = from; p + s.size() <= line.size(); ++p) {
    std::size_t i = 0;
    while (i < s.size() && line[p + i] == s[i]) ++i;
    if (i == s.size()) return p;
  }
  return None;
}

bool IsWordEnd(View line, std::size_t at) {
  return at >= line.size() || line[at] == u'\n' || line[at] == u'\r' || line[at] == u' ';
}

bool IsWordStart(View line, std::size_t at) { return at == 0 || line[at - 1] == u' '; }

bool IsWholeWordAt(View line, std::size_t p, const Chars& s) {
  for (; p != None; p = Find(line, s, p + 1)) {
    if (IsWordEnd(line, p + s.size()) && IsWordStart(line, p)) return true;
  }
  return false;
}

bool Passes(View line, std::size_t p, const Chars& s, const SearchOptions& options) {
  return p != None && (!options.WholeWord || IsWholeWordAt(line, p, s));
}

bool All(View line, const std::vector<Chars>& strings, const SearchOptions& options) {
  for (const auto& s : strings) {
    if (!Passes(line, Find(line, s, 0), s, options)) return false;
  }
  return true;
}

bool Any(View line, const std::vector<Chars>& strings, const SearchOptions& options) {
  for (const auto& s : strings) {
    if (Passes(line, Find(line, s, 0), s, options)) return true;
  }
  return false;
}

// Each restart (Direct Order) cuts the line after the previous string's
// occurrence and tests again from the start.
bool Ordered(View line, const std::vector<Chars>& strings, const SearchOptions& options) {
  if (strings.empty()) return true;  // the all mode's answer
  for (;;) {
    std::size_t previous = Find(line, strings[0], 0);
    if (!Passes(line, previous, strings[0], options)) return false;
    bool restart = false;
    for (std::size_t i = 1; i < strings.size() && !restart; ++i) {
      const std::size_t at = Find(line, strings[i], previous);
      if (!Passes(line, at, strings[i], options)) return false;
      const std::size_t length = strings[i - 1].size();
      restart = options.DirectOrder && at - previous > length + 1;
      if (restart) line.remove_prefix(previous + length);
      previous = at;
    }
    if (!restart) return true;
  }
}

}  // namespace

std::vector<Chars> Split(const Chars& searchText) {
  std::vector<Chars> out;
  Chars current;
  for (char16_t c : searchText + u" ") {
    if (c != u' ') {
      current += c;
    } else if (!current.empty()) {
      out.push_back(current);
      current.clear();
    }
  }
  return out;
}

bool Matches(const Chars& text, const std::vector<Chars>& strings, const SearchOptions& options) {
  const View line = View(text).substr(0, text.find(u'\0'));
  if (options.StringsInOrder) return Ordered(line, strings, options);
  if (options.ORedStrings) return Any(line, strings, options);
  return All(line, strings, options);
}

std::vector<std::string> Pieces(const std::string& file) {
  std::vector<std::string> pieces;
  std::string piece;
  for (char c : file) {
    if (c == '\x1A') break;
    if (c == '\r') continue;
    piece += c;
    if (c == '\n' || piece.size() == PieceSize) {
      pieces.push_back(piece);
      piece.clear();
    }
  }
  if (!piece.empty()) pieces.push_back(piece);
  return pieces;
}

Chars Upper(Chars text) {
  for (char16_t& c : text) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  }
  return text;
}

Chars Widen(const std::string& bytes) {
  Chars out;
  for (unsigned char b : bytes) out += static_cast<char16_t>(b);
  return out;
}

}  // namespace trovask::reference
