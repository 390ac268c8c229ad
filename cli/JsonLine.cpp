#include "cli/JsonLine.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "engine/text/Text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trovask {

namespace {

constexpr std::size_t Block = 16;  // the plain bytes are looked at in blocks of 16

// How many of the 16 bytes at `in` need no escape: they are no control
// character, no '"', no '\\' and no byte of a multi-byte sequence.
std::size_t PlainPrefix(const unsigned char* in) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  // As signed bytes, those from 0x80 up are negative: below 0x20 too.
  const __m128i special = _mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)),
                                       _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')),
                                                    _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))));
  const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(special));
  return mask == 0 ? Block : static_cast<std::size_t>(__builtin_ctz(mask));
#else
  std::size_t n = 0;
  while (n < Block && in[n] >= 0x20 && in[n] < 0x80 && in[n] != '"' && in[n] != '\\') ++n;
  return n;
#endif
}

// How many bytes of an invalid sequence starting at `bytes` count as one
// broken character: the lead alone when no sequence may start with it, else
// the lead and the continuation bytes that fit it, up to the first that does not.
std::size_t BrokenLength(const unsigned char* bytes, std::size_t size) {
  const unsigned char lead = bytes[0];
  if (lead < 0xC2 || lead > 0xF4) return 1;
  const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (lead == 0xE0) low = 0xA0;
  else if (lead == 0xED) high = 0x9F;
  else if (lead == 0xF0) low = 0x90;
  else if (lead == 0xF4) high = 0x8F;
  std::size_t k = 1;
  if (k < size && bytes[k] >= low && bytes[k] <= high) ++k;
  else return k;
  while (k < length && k < size && (bytes[k] & 0xC0) == 0x80) ++k;
  return k;
}

}  // namespace

char* WriteBase64(std::string_view bytes, char* out) {
  static constexpr char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t group = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
    *out++ = Digits[group >> 18];
    *out++ = Digits[(group >> 12) & 0x3F];
    *out++ = Digits[(group >> 6) & 0x3F];
    *out++ = Digits[group & 0x3F];
  }
  if (const std::size_t rest = bytes.size() - i; rest > 0) {
    const std::uint32_t group = (in[i] << 16) | (rest > 1 ? in[i + 1] << 8 : 0);
    *out++ = Digits[group >> 18];
    *out++ = Digits[(group >> 12) & 0x3F];
    *out++ = rest > 1 ? Digits[(group >> 6) & 0x3F] : '=';
    *out++ = '=';
  }
  return out;
}

std::string Base64(std::string_view bytes) {
  std::string out((bytes.size() + 2) / 3 * 4, '\0');
  WriteBase64(bytes, out.data());
  return out;
}

char* JsonLine::Grow(std::size_t n) {
  const std::size_t capacity = std::max({capacity_ * 2, size_ + n, std::size_t{4096}});
  auto data = std::make_unique<char[]>(capacity);
  if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  capacity_ = capacity;
  return data_.get() + size_;
}

void JsonLine::Append(std::string_view bytes) {
  if (bytes.empty()) return;
  std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
  size_ += bytes.size();
}

void JsonLine::Begin() {
  size_ = 0;
  Put('{');
  needComma_ = false;
}

std::string_view JsonLine::End() {
  Append("}\n");
  return Written();
}

void JsonLine::Open(char bracket) {
  Separate();
  Put(bracket);
  needComma_ = false;
}

void JsonLine::Close(char bracket) {
  Put(bracket);
  needComma_ = true;
}

void JsonLine::String(std::string_view bytes) {
  Separate();
  Put('"');
  Escape(bytes, true);
  Put('"');
}

void JsonLine::Data(std::string_view bytes) {
  BeginObject();
  const std::size_t start = size_;
  Append(R"("text":")");
  if (Escape(bytes, false)) {
    Put('"');
  } else {
    size_ = start;
    Append(R"("bytes":")");
    char* out = Room((bytes.size() + 2) / 3 * 4);
    size_ = static_cast<std::size_t>(WriteBase64(bytes, out) - data_.get());
    Put('"');
  }
  EndObject();
}

void JsonLine::Number(std::int64_t value) {
  Separate();
  char* out = Room(24);
  size_ = static_cast<std::size_t>(std::to_chars(out, out + 24, value).ptr - data_.get());
}

void JsonLine::Bool(bool value) {
  Separate();
  Append(value ? "true" : "false");
}

void JsonLine::Raw(std::string_view json) {
  Separate();
  Append(json);
}

// At most 6 bytes are written per byte read (\u00XX), and 3 per broken
// sequence (U+FFFD), so the room is taken once, with a block to spare.
bool JsonLine::Escape(std::string_view text, bool lenient) {
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  const std::size_t start = size_;
  char* const first = Room(size * 6 + Block);
  char* out = first;
  std::size_t i = 0;
  while (i < size) {
    // Runs of plain ASCII are copied a block at a time (the room has a
    // block to spare, so the copy may go past the run).
    while (i + Block <= size) {
      const std::size_t plain = PlainPrefix(in + i);
      std::memcpy(out, in + i, Block);
      out += plain;
      i += plain;
      if (plain < Block) break;
    }
    if (i == size) break;
    const unsigned char c = in[i];
    if (c >= 0x80) {
      const std::size_t length = Utf8SequenceLength(in + i, size - i);
      if (length > 0) {
        std::memcpy(out, in + i, length);
        out += length;
        i += length;
        continue;
      }
      if (!lenient) {
        size_ = start;
        return false;
      }
      std::memcpy(out, "\xEF\xBF\xBD", 3);
      out += 3;
      i += BrokenLength(in + i, size - i);
      continue;
    }
    ++i;
    if (c >= 0x20 && c != '"' && c != '\\') {
      *out++ = static_cast<char>(c);
      continue;
    }
    *out++ = '\\';
    switch (c) {
      case '"': *out++ = '"'; break;
      case '\\': *out++ = '\\'; break;
      case '\b': *out++ = 'b'; break;
      case '\t': *out++ = 't'; break;
      case '\n': *out++ = 'n'; break;
      case '\f': *out++ = 'f'; break;
      case '\r': *out++ = 'r'; break;
      default:
        static constexpr char Hex[] = "0123456789abcdef";
        std::memcpy(out, "u00", 3);
        out[3] = Hex[c >> 4];
        out[4] = Hex[c & 0xF];
        out += 5;
    }
  }
  size_ += static_cast<std::size_t>(out - first);
  return true;
}

}  // namespace trovask
