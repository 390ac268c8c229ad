/*
 * Decides with plain loops whether a line matches a set of search strings, and also cuts file
 * bytes into lines and decodes them. Split turns the search text into strings holding one byte per
 * 16-bit unit, the form Widen gives to file bytes, so that Matches can compare unit by unit.
 * Matches then hands the line to Ordered, Any or All, which share Find and Passes. None of these
 * looks at IgnoreCase: for a search without case, both sides must have been folded alike, as Upper
 * does, before Matches is called.
 */
#include "Reference.h"

namespace trovask::reference {

namespace {

constexpr std::size_t None = static_cast<std::size_t>(-1);
constexpr std::size_t PieceSize = 100000;

using View = std::u16string_view;

// The bytes of the one character allowed between two strings with Direct Order.
std::size_t GapLength(View line, std::size_t at);

// The lowest position at or after `from` where `s` occurs wholly inside the
// line, or None. Plain loops: library templates would bring the harness's
// coverage hooks along.
std::size_t Find(View line, const Chars& s, std::size_t from) {
  // Adding on the left avoids the unsigned wrap that subtracting a string longer than the line
  // would cause.
  for (std::size_t p = from; p + s.size() <= line.size(); ++p) {
    std::size_t i = 0;
    while (i < s.size() && line[p + i] == s[i]) ++i;
    if (i == s.size()) return p;
  }
  return None;
}

// The two ends differ: a word may end at a space, CR, LF or the line's end, but starts only at the
// line's start or after a space. A tab is neither.
bool IsWordEnd(View line, std::size_t at) {
  return at >= line.size() || line[at] == u'\n' || line[at] == u'\r' || line[at] == u' ';
}

bool IsWordStart(View line, std::size_t at) { return at == 0 || line[at - 1] == u' '; }

bool IsWholeWordAt(View line, std::size_t p, const Chars& s) {
  // Moving on by one position also tries overlapping occurrences. For "bar" in "foobar bar",
  // position 3 fails the start rule and position 7 passes.
  for (; p != None; p = Find(line, s, p + 1)) {
    if (IsWordEnd(line, p + s.size()) && IsWordStart(line, p)) return true;
  }
  return false;
}

// Answers only yes or no. The caller keeps the first position it found, even when a later
// occurrence satisfied the whole-word rule.
bool Passes(View line, std::size_t p, const Chars& s, const SearchOptions& options) {
  return p != None && (!options.WholeWord || IsWholeWordAt(line, p, s));
}

// With no strings at all the answer is true, while Any gives false.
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
      // The search begins at the previous string's start, not its end, so strings may overlap:
      // "ab" and "bc" are both found in "abc". It also keeps `at` from being below `previous` in
      // the subtraction.
      const std::size_t at = Find(line, strings[i], previous);
      if (!Passes(line, at, strings[i], options)) return false;
      const std::size_t length = strings[i - 1].size();
      // With "ab" and "cd", the line "ab-cd" gives 3 > 2 + 1, which is false, and passes. "ab--cd"
      // gives 4 > 3, so the search restarts on "--cd", finds no "ab" and fails.
      restart = options.DirectOrder && at - previous > length + GapLength(line, previous + length);
      // Positions count from the cut afterwards, so the first character left now passes as a word
      // start.
      if (restart) line.remove_prefix(previous + length);
      previous = at;
    }
    if (!restart) return true;
  }
}

// Code point and length of the valid UTF-8 sequence at bytes[at], or length 0.
std::size_t ValidSequence(const std::string& bytes, std::size_t at, char32_t& code) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  const unsigned char lead = b(at);
  std::size_t length = 0;
  if (lead < 0x80) length = 1, code = lead;
  else if (lead >= 0xC0 && lead < 0xE0) length = 2, code = lead & 0x1F;
  else if (lead >= 0xE0 && lead < 0xF0) length = 3, code = lead & 0x0F;
  else if (lead >= 0xF0 && lead < 0xF8) length = 4, code = lead & 0x07;
  else return 0;
  if (at + length > bytes.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((b(at + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (b(at + k) & 0x3F);
  }
  // Indexed by length, with entry 0 as filler. This is what rejects the lead bytes C0 and C1,
  // accepted above: C0 80 gives 0, below 0x80.
  const char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < shortest[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) return 0;
  return length;
}

// Takes the line's units as bytes. E2 82 AC counts as a gap of 3; an invalid byte or the line's
// end counts as 1.
std::size_t GapLength(View line, std::size_t at) {
  std::string bytes;
  for (std::size_t k = at; k < line.size() && k < at + 4; ++k) bytes += static_cast<char>(line[k]);
  char32_t code = 0;
  const std::size_t n = bytes.empty() ? 0 : ValidSequence(bytes, 0, code);
  return n == 0 ? 1 : n;
}

void AppendUtf8(Chars& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char16_t>(code);
  } else if (code < 0x800) {
    out += static_cast<char16_t>(0xC0 | (code >> 6));
    out += static_cast<char16_t>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char16_t>(0xE0 | (code >> 12));
    out += static_cast<char16_t>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char16_t>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char16_t>(0xF0 | (code >> 18));
    out += static_cast<char16_t>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char16_t>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char16_t>(0x80 | (code & 0x3F));
  }
}

// A search string's bytes, one per unit, up to its first zero character.
Chars StringBytes(const Chars& s) {
  Chars out;
  for (std::size_t i = 0; i < s.size() && s[i] != 0; ++i) {
    const char16_t c = s[i];
    // A pair must be recognised before the escaped-byte range, which overlaps the low halves.
    const bool pair = c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000;
    if (pair) {
      AppendUtf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (s[++i] - 0xDC00));
    } else if (c >= 0xDC80 && c <= 0xDCFF) {
      out += static_cast<char16_t>(c - 0xDC00);
    } else {
      AppendUtf8(out, c >= 0xD800 && c < 0xE000 ? 0xFFFD : c);
    }
  }
  return out;
}

}  // namespace

Chars DecodeListed(const std::string& bytes, char16_t invalidBase) {
  Chars out;
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t code = 0;
    const std::size_t n = ValidSequence(bytes, i, code);
    if (n == 0) {
      // Skips a single byte, so the rest of a broken sequence is decoded anew.
      out += static_cast<char16_t>(invalidBase + static_cast<unsigned char>(bytes[i++]));
      continue;
    }
    if (code >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
    i += n;
  }
  return out;
}

std::vector<Chars> Split(const Chars& searchText) {
  std::vector<Chars> out;
  Chars current;
  // The added space closes the last string, so nothing is left to store after the loop; runs of
  // spaces produce no empty entries.
  for (char16_t c : searchText + u" ") {
    if (c != u' ') {
      current += c;
    } else if (!current.empty()) {
      out.push_back(StringBytes(current));
      current.clear();
    }
  }
  return out;
}

bool Matches(const Chars& text, const std::vector<Chars>& strings, const SearchOptions& options) {
  // Text behind the first zero character can't match; without one, the whole text is used.
  const View line = View(text).substr(0, text.find(u'\0'));
  // Tested first, so it wins when ORedStrings is set as well.
  if (options.StringsInOrder) return Ordered(line, strings, options);
  if (options.ORedStrings) return Any(line, strings, options);
  return All(line, strings, options);
}

std::vector<std::string> Pieces(const std::string& file) {
  std::vector<std::string> pieces;
  std::string piece;
  for (char c : file) {
    // Ends the reading even in the middle of a line; what was gathered so far is still kept as a
    // piece.
    if (c == '\x1A') break;
    // Dropped wherever it stands, and not counted towards PieceSize.
    if (c == '\r') continue;
    piece += c;
    // The LF stays in its piece and counts: 99999 letters and an LF make one piece, but 100000
    // letters and an LF make two, the second only the LF.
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
  // Going through unsigned char matters where char is signed: byte E9 would otherwise widen to
  // 0xFFE9.
  for (unsigned char b : bytes) out += static_cast<char16_t>(b);
  return out;
}

}  // namespace trovask::reference
