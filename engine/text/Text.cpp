#include "engine/text/Text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trovask {

Text FromAscii(std::string_view ascii) { return Text(ascii.begin(), ascii.end()); }

namespace {

constexpr char16_t EscapeBase = 0xDC00;  // U+DC80..U+DCFF carry undecodable bytes

// Length of the valid UTF-8 sequence at s[i], or 0 when it is not valid.
std::size_t ValidSequenceLength(std::string_view s, std::size_t i, char32_t& code) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  char32_t minimum = 0;
  if (lead < 0x80) { code = lead; return 1; }
  if (lead >= 0xC2 && lead <= 0xDF) { length = 2; code = lead & 0x1F; minimum = 0x80; }
  else if (lead >= 0xE0 && lead <= 0xEF) { length = 3; code = lead & 0x0F; minimum = 0x800; }
  else if (lead >= 0xF0 && lead <= 0xF4) { length = 4; code = lead & 0x07; minimum = 0x10000; }
  else return 0;
  if (i + length > s.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

char* PutUtf8(char* out, char32_t code) {
  if (code < 0x80) {
    *out++ = static_cast<char>(code);
  } else if (code < 0x800) {
    *out++ = static_cast<char>(0xC0 | (code >> 6));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (code >> 12));
    *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (code >> 18));
    *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

namespace {

#if defined(__SSE2__)
// The length of the ASCII run at the start of a text of `size` (16 or more)
// units, converted by `step(at)`, which converts the 16 at `at` and returns
// a bit for each that is not ASCII: 16 at a time, and the last few in the 16
// that end the text, those before them converted again as before.
template <class Step>
std::size_t AsciiRunBySixteen(std::size_t size, const Step& step) {
  std::size_t i = 0;
  for (; i + 16 <= size; i += 16) {
    if (const unsigned others = step(i)) return i + static_cast<unsigned>(__builtin_ctz(others));
  }
  if (i == size) return size;
  const unsigned others = step(size - 16) >> (i - (size - 16));
  return others ? i + static_cast<unsigned>(__builtin_ctz(others)) : size;
}
#endif

// Narrows the run of ASCII characters that begins `from` (up to `size`)
// into `to`, 16 at a time, and returns its length. Up to 15 characters past
// the run may be written too: room the caller overwrites next.
std::size_t NarrowAsciiRun(const char16_t* from, std::size_t size, char* to) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
  const __m128i zero = _mm_setzero_si128();
  // Narrows the 16 at `at`; returns a bit for each that is not ASCII.
  const auto narrow16 = [&](std::size_t at) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at + 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), _mm_packus_epi16(a, b));
    const __m128i ascii = _mm_packs_epi16(_mm_cmpeq_epi16(_mm_and_si128(a, high), zero),
                                          _mm_cmpeq_epi16(_mm_and_si128(b, high), zero));
    return static_cast<unsigned>(~_mm_movemask_epi8(ascii)) & 0xFFFFu;
  };
  if (size >= 16) return AsciiRunBySixteen(size, narrow16);
#endif
  for (; i < size && from[i] < 0x80; ++i) to[i] = static_cast<char>(from[i]);
  return i;
}

// Widens the run of ASCII bytes that begins `from` (up to `size`) into
// `to`, 16 at a time, and returns its length. Up to 15 units past the run
// may be written too: room the caller overwrites next.
std::size_t WidenAsciiRun(const unsigned char* from, std::size_t size, char16_t* to) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  // Widens the 16 at `at`; returns a bit for each that is not ASCII.
  const auto widen16 = [&](std::size_t at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at + 8), _mm_unpackhi_epi8(bytes, zero));
    return static_cast<unsigned>(_mm_movemask_epi8(bytes));
  };
  if (size >= 16) return AsciiRunBySixteen(size, widen16);
#endif
  for (; i < size && from[i] < 0x80; ++i) to[i] = from[i];
  return i;
}

// Appends the decoded UTF-8 to text; each byte that is not part of a valid
// sequence becomes the character invalidBase + byte.
void AppendDecodedUtf8(std::string_view utf8, char16_t invalidBase, Text& text) {
  // Never more 16-bit units than bytes: the text is written in place, then cut to size.
  const std::size_t start = text.size();
  text.resize(start + utf8.size());
  char16_t* out = text.data() + start;
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t size = utf8.size();
  for (std::size_t i = 0; i < size;) {
    // Runs of ASCII, the usual text, widened 16 bytes at a time.
    const std::size_t run = WidenAsciiRun(bytes + i, size - i, out);
    out += run;
    i += run;
    if (i == size) break;
    char32_t code = 0;
    const std::size_t length = ValidSequenceLength(utf8, i, code);
    if (length == 0) {
      *out++ = static_cast<char16_t>(invalidBase + bytes[i]);
      ++i;
      continue;
    }
    if (code >= 0x10000) {
      code -= 0x10000;
      *out++ = static_cast<char16_t>(0xD800 + (code >> 10));
      *out++ = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      *out++ = static_cast<char16_t>(code);
    }
    i += length;
  }
  text.resize(static_cast<std::size_t>(out - text.data()));
}

}  // namespace

Text FromUtf8(std::string_view utf8) {
  Text text;
  AppendDecodedUtf8(utf8, EscapeBase, text);
  return text;
}

Text FromFileText(const unsigned char* bytes, std::size_t size) {
  Text text;
  AppendFileText(bytes, size, text);
  return text;
}

void AppendFileText(const unsigned char* bytes, std::size_t size, Text& text) {
  AppendDecodedUtf8(std::string_view(reinterpret_cast<const char*>(bytes), size), 0, text);
}

bool IsAscii(const unsigned char* bytes, std::size_t size) {
  std::size_t i = 0;
#if defined(__SSE2__)
  __m128i any = _mm_setzero_si128();
  for (; i + 16 <= size; i += 16) any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)));
  if (i < size && size >= 16) {  // the last few in the 16 that end the bytes
    any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + size - 16)));
    i = size;
  }
  if (_mm_movemask_epi8(any)) return false;
#endif
  unsigned char high = 0;
  for (; i < size; ++i) high |= bytes[i];
  return high < 0x80;
}

std::size_t Utf8SequenceLength(const unsigned char* bytes, std::size_t size) {
  if (size == 0) return 0;
  char32_t code = 0;
  return ValidSequenceLength(std::string_view(reinterpret_cast<const char*>(bytes), size), 0, code);
}

Text ShownPath(std::u16string_view path) {
  Text shown(path);
  for (char16_t& c : shown) {
    if (c < 0x20 || c == 0x7F) c = u'?';
  }
  return shown;
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  AppendToUtf8(text, out);
  return out;
}

void AppendToUtf8(std::u16string_view text, std::string& out) {
  const char16_t* from = text.data();
  const std::size_t size = text.size();
  // The usual case, plain ASCII, is narrowed in one pass into room of its size.
  const std::size_t start = out.size();
  out.resize(start + size);
  std::size_t i = NarrowAsciiRun(from, size, out.data() + start);
  if (i == size) return;
  // At most three bytes a unit (a surrogate pair: four for two); written in place, then cut to size.
  out.resize(start + 3 * size);
  char* to = out.data() + start + i;
  for (;;) {
    const char16_t c = from[i++];
    if (c >= 0xD800 && c <= 0xDBFF && i < size && from[i] >= 0xDC00 && from[i] <= 0xDFFF) {
      to = PutUtf8(to, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (from[i++] - 0xDC00));
    } else if (c >= EscapeBase + 0x80 && c <= EscapeBase + 0xFF) {
      *to++ = static_cast<char>(c - EscapeBase);  // an escaped raw byte goes back as itself
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      to = PutUtf8(to, 0xFFFD);
    } else {
      to = PutUtf8(to, c);
    }
    const std::size_t run = NarrowAsciiRun(from + i, size - i, to);
    to += run;
    i += run;
    if (i == size) break;
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
}

void UpperCaseAZ(Text& text) {
  for (auto& c : text) c = UpperAZ(c);
}

Text UpperCasedAZ(std::u16string_view text) {
  Text upper(text);
  UpperCaseAZ(upper);
  return upper;
}

void UpperCaseAZ(unsigned char* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) bytes[i] = UpperAZ(bytes[i]);
}

std::string UpperCasedAZ(std::string_view bytes) {
  std::string upper(bytes);
  UpperCaseAZ(reinterpret_cast<unsigned char*>(upper.data()), upper.size());
  return upper;
}

Text Decimal(std::int64_t value) { return FromAscii(std::to_string(value)); }

std::size_t WriteZeroPadded(std::int64_t value, std::size_t width, char* out) {
  static constexpr char Pairs[] =  // "00" to "99": two digits a division
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char digits[20];
  char* first = std::end(digits);
  const bool negative = value < 0;
  std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  for (; magnitude >= 100; magnitude /= 100) {
    first -= 2;
    std::memcpy(first, Pairs + 2 * (magnitude % 100), 2);
  }
  if (magnitude >= 10) {
    first -= 2;
    std::memcpy(first, Pairs + 2 * magnitude, 2);
  } else {
    *--first = static_cast<char>('0' + magnitude);
  }
  const auto count = static_cast<std::size_t>(std::end(digits) - first);
  const std::size_t used = count + (negative ? 1 : 0);
  char* to = out;
  if (negative) *to++ = '-';
  if (used < width) to = std::fill_n(to, width - used, '0');
  std::memcpy(to, first, count);
  return static_cast<std::size_t>(to + count - out);
}

void AppendZeroPadded(std::int64_t value, std::size_t width, Text& out) {
  char room[ZeroPaddedRoom];
  const bool wide = width > ZeroPaddedRoom;  // more zeros than the room holds: never a line's number
  const std::size_t size = WriteZeroPadded(value, wide ? 0 : width, room);
  const bool negative = room[0] == '-';
  if (negative) out += u'-';
  if (wide && width > size) out.append(width - size, u'0');
  for (std::size_t i = negative ? 1 : 0; i < size; ++i) out += static_cast<char16_t>(room[i]);
}

Text ZeroPadded(std::int64_t value, std::size_t width) {
  Text out;
  out.reserve(width + 1);
  AppendZeroPadded(value, width, out);
  return out;
}

namespace {
Text Substitute(std::u16string_view pattern, std::u16string_view value) {
  const auto at = pattern.find(u'%');
  if (at == std::u16string_view::npos || at + 1 >= pattern.size()) return Text(pattern);
  Text out(pattern.substr(0, at));
  out += value;
  out += pattern.substr(at + 2);
  return out;
}
}  // namespace

Text Format(std::u16string_view pattern, std::u16string_view value) {
  return Substitute(pattern, value);
}

Text Format(std::u16string_view pattern, std::int64_t value) {
  return Substitute(pattern, Decimal(value));
}

}  // namespace trovask
