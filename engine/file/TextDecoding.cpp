#include "engine/file/TextDecoding.h"

#include <algorithm>
#include <cstring>

#include "engine/text/Text.h"

namespace trovask {

namespace {

constexpr std::size_t MarkLookAt = 3;             // bytes that tell a mark
constexpr std::size_t RawBlock = 64 * 1024;       // UTF-16 bytes read at a time
constexpr char32_t Replacement = 0xFFFD;          // for a unit that is no character

bool IsHigh(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// UTF-16 text without a mark, as ASCII text in it is: in each of its first
// units the high byte is zero and the low one is not.
bool LooksLikeUnmarkedUtf16(const unsigned char* bytes, std::size_t size) {
  constexpr std::size_t UnitsLookedAt = 128;
  const std::size_t units = std::min(size / 2, UnitsLookedAt);
  if (units < 2) return false;
  const bool little = bytes[1] == 0;  // LE: the high byte comes second
  for (std::size_t i = 0; i < units; ++i) {
    const unsigned char high = bytes[2 * i + (little ? 1 : 0)], low = bytes[2 * i + (little ? 0 : 1)];
    if (high != 0 || low == 0) return false;
  }
  return true;
}

}  // namespace

void DecodingReader::Start(FileReader& inner) {
  inner_ = &inner;
  mode_ = Mode::Unknown;
  unmarkedUtf16_ = false;
  at_ = end_ = 0;
  out_.clear();
  outAt_ = 0;
}

std::size_t DecodingReader::Read(unsigned char* buffer, std::size_t size) {
  switch (mode_) {
    case Mode::Unknown: return FirstRead(buffer, size);
    case Mode::Utf16Le:
    case Mode::Utf16Be: return Decode(buffer, size);
    case Mode::AsItIs:
    case Mode::Utf8Marked: break;
  }
  return inner_->Read(buffer, size);
}

// Reads until the first bytes can tell a mark (or the file ends), straight
// into the caller's buffer: a file without a mark costs nothing more.
std::size_t DecodingReader::FirstRead(unsigned char* buffer, std::size_t size) {
  std::size_t got = 0;
  while (got < MarkLookAt && got < size) {
    const std::size_t more = inner_->Read(buffer + got, size - got);
    if (more == 0) break;
    got += more;
  }
  mode_ = Mode::AsItIs;
  if (got >= 2 && (buffer[0] == 0xFF && buffer[1] == 0xFE)) mode_ = Mode::Utf16Le;
  if (got >= 2 && (buffer[0] == 0xFE && buffer[1] == 0xFF)) mode_ = Mode::Utf16Be;
  if (mode_ == Mode::Utf16Le || mode_ == Mode::Utf16Be) {
    raw_.assign(buffer + 2, buffer + got);
    at_ = 0;
    end_ = raw_.size();
    return Decode(buffer, size);
  }
  if (got >= 3 && buffer[0] == 0xEF && buffer[1] == 0xBB && buffer[2] == 0xBF) {
    mode_ = Mode::Utf8Marked;
    std::memmove(buffer, buffer + 3, got - 3);
    if (got == 3) return inner_->Read(buffer, size);  // 0 only at the file's end
    return got - 3;
  }
  unmarkedUtf16_ = got >= 4 && (buffer[0] == 0 || buffer[1] == 0) && LooksLikeUnmarkedUtf16(buffer, got);
  return got;
}

bool DecodingReader::Fill(std::size_t need) {
  if (end_ - at_ >= need) return true;
  std::memmove(raw_.data(), raw_.data() + at_, end_ - at_);
  end_ -= at_;
  at_ = 0;
  if (raw_.size() < end_ + RawBlock) raw_.resize(end_ + RawBlock);
  while (end_ < need) {
    const std::size_t got = inner_->Read(raw_.data() + end_, raw_.size() - end_);
    if (got == 0) return false;
    end_ += got;
  }
  return true;
}

char16_t DecodingReader::UnitAt(std::size_t at) const {
  const unsigned first = raw_[at], second = raw_[at + 1];
  return static_cast<char16_t>(mode_ == Mode::Utf16Le ? first | second << 8 : first << 8 | second);
}

void DecodingReader::Put(char32_t code) {
  char bytes[4];
  out_.append(bytes, PutUtf8(bytes, code));
}

// Decodes what the caller's buffer can take; a unit that is no character
// (a lone surrogate, an odd last byte) reads as U+FFFD.
std::size_t DecodingReader::Decode(unsigned char* buffer, std::size_t size) {
  if (outAt_ == out_.size()) {
    out_.clear();
    outAt_ = 0;
    while (out_.size() < size) {
      if (!Fill(2)) {
        if (end_ > at_) Put(Replacement);  // an odd byte at the end
        at_ = end_;
        break;
      }
      const char16_t unit = UnitAt(at_);
      if (IsHigh(unit) && Fill(4) && IsLow(UnitAt(at_ + 2))) {
        const char16_t low = UnitAt(at_ + 2);
        Put(0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(low) - 0xDC00));
        at_ += 4;
        continue;
      }
      Put(IsHigh(unit) || IsLow(unit) ? Replacement : char32_t(unit));
      at_ += 2;
    }
  }
  const std::size_t handed = std::min(size, out_.size() - outAt_);
  std::memcpy(buffer, out_.data() + outAt_, handed);
  outAt_ += handed;
  return handed;
}

}  // namespace trovask
