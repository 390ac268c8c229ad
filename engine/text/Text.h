// Text helpers shared by every layer: the program's text is 16-bit, files are
// UTF-8 bytes, and upper-casing only ever changes the letters a to z.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace trovask {

using Text = std::u16string;

Text FromAscii(std::string_view ascii);

// UTF-8 to 16-bit text. Bytes that are not valid UTF-8 become the lone
// surrogates U+DC80..U+DCFF, so that ToUtf8 gives the very same bytes back
// (file names on Linux are bytes, not text).
Text FromUtf8(std::string_view utf8);
std::string ToUtf8(std::u16string_view text);
// ToUtf8 appended to `out`, whose room a caller can keep from line to line.
void AppendToUtf8(std::u16string_view text, std::string& out);
// Writes the code point's UTF-8 (at most four bytes) at `out`; returns the end.
char* PutUtf8(char* out, char32_t code);

// A file's text as listed: UTF-8, where each byte that is not part of a valid
// sequence (stray continuation bytes, truncated or overlong sequences, encoded
// surrogates, values above U+10FFFF) becomes the character of the same value,
// U+0080..U+00FF, so Latin-1 text reads as Latin-1 and no byte is lost.
Text FromFileText(const unsigned char* bytes, std::size_t size);
void AppendFileText(const unsigned char* bytes, std::size_t size, Text& text);
// Whether every byte is below 0x80: such bytes decode as one character each.
bool IsAscii(const unsigned char* bytes, std::size_t size);

// Length of the valid UTF-8 sequence that begins the bytes, 0 when none does.
std::size_t Utf8SequenceLength(const unsigned char* bytes, std::size_t size);

// A path as shown in a listed or status text: each control character (below
// U+0020, and U+007F) becomes "?", so that a name holding a line feed cannot
// break or forge a listed line. Files are reached by the true path.
Text ShownPath(std::u16string_view path);

constexpr char16_t UpperAZ(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }
constexpr unsigned char UpperAZ(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }
constexpr unsigned char LowerAZ(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

void UpperCaseAZ(Text& text);
Text UpperCasedAZ(std::u16string_view text);
void UpperCaseAZ(unsigned char* bytes, std::size_t size);
std::string UpperCasedAZ(std::string_view bytes);

// Plain decimal, no grouping (the "%d" of the program's messages).
Text Decimal(std::int64_t value);
// Decimal padded with zeros to at least `width` characters, never cut ("%05d").
Text ZeroPadded(std::int64_t value, std::size_t width);
// ZeroPadded appended to `out`, whose room a caller can keep from line to line.
void AppendZeroPadded(std::int64_t value, std::size_t width, Text& out);
// ZeroPadded as ASCII bytes into `out`, which has room for the larger of
// `width` and ZeroPaddedRoom bytes; returns how many it wrote.
constexpr std::size_t ZeroPaddedRoom = 21;  // a sign and 20 digits
std::size_t WriteZeroPadded(std::int64_t value, std::size_t width, char* out);

// Replaces the first "%s" or "%d" style placeholder with the given text.
Text Format(std::u16string_view pattern, std::u16string_view value);
Text Format(std::u16string_view pattern, std::int64_t value);

}  // namespace trovask
