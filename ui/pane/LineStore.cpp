#include "ui/pane/LineStore.h"

#include "ui/pane/PageMemory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr qsizetype BlockBytes = qsizetype(1) << 21;
constexpr std::uint32_t WideFlag = 0x80000000u;  // in a line's length: two bytes per character

// Grows a vector geometrically so that one more element fits; afterwards
// push_back cannot fail.
template <typename T>
void MakeRoomForOne(std::vector<T>& v) {
  if (v.size() == v.capacity()) v.reserve(std::max<std::size_t>(64, v.capacity() * 2));
}

#if defined(__SSE2__)
// Whether a text of `size` units, `step` or more, holds no line break, as
// `breaksAt(at)` tells for the `step` units at `at`: a step at a time, and
// the last few in the step that ends the text, read in part already.
template <typename BreaksAt>
bool NoBreakByStep(qsizetype size, qsizetype step, const BreaksAt& breaksAt) {
  qsizetype i = 0;
  for (; i + step <= size; i += step) {
    if (breaksAt(i)) return false;
  }
  return i == size || !breaksAt(size - step);
}
#endif

// A line as held: its length and its characters; and the same rounded up to
// keep the next line's length aligned.
qsizetype PackedBytes(std::uint32_t length) {
  return 4 + qsizetype(length & ~WideFlag) * ((length & WideFlag) ? 2 : 1);
}
constexpr qsizetype Aligned(qsizetype bytes) { return (bytes + 3) & ~qsizetype(3); }

// The line's characters as held: one byte each when narrow, else two.
void CopyCharacters(QStringView line, bool narrow, unsigned char* room) {
  if (narrow) {
    for (qsizetype i = 0; i < line.size(); ++i) room[i] = static_cast<unsigned char>(line[i].unicode());
  } else {
    std::memcpy(room, line.utf16(), std::size_t(line.size()) * 2);
  }
}

}  // namespace

// Blocks are taken in whole pages, 2 MiB aligned (see TakePages).
TLineStore::Block::Block(qsizetype size)
    : data_(trovask::TakePages(std::size_t(size), std::size_t(BlockBytes))), size_(size) {}

TLineStore::Block::~Block() {
  if (data_) trovask::GivePagesBack(data_, std::size_t(size_));
}

bool IsNarrow(QStringView text) {
  char16_t above = 0;
  for (QChar c : text) above |= c.unicode() & 0xff00;  // no branch: the loop vectorises
  return above == 0;
}

// Every listed line passes here twice (the engine's thread counts the pane's
// lines too): eight characters a time, and the last eight once more, in part
// read already, instead of the rest one by one.
bool IsOneLine(QStringView text) {
  const char16_t* c = text.utf16();
  const qsizetype size = text.size();
#if defined(__SSE2__)
  if (size >= 8) {
    const __m128i lf = _mm_set1_epi16(u'\n'), cr = _mm_set1_epi16(u'\r');
    const __m128i ps = _mm_set1_epi16(static_cast<short>(QChar::ParagraphSeparator));
    const auto breaksAt = [&](qsizetype at) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + at));
      const __m128i breaks = _mm_or_si128(_mm_cmpeq_epi16(v, lf), _mm_cmpeq_epi16(v, cr));
      return _mm_movemask_epi8(_mm_or_si128(breaks, _mm_cmpeq_epi16(v, ps))) != 0;
    };
    return NoBreakByStep(size, 8, breaksAt);
  }
#endif
  bool breaks = false;
  for (qsizetype i = 0; i < size; ++i) breaks |= IsLineBreak(c[i]);
  return !breaks;
}

// Every plain line passes here: sixteen bytes a time, LF and CR together,
// and the last sixteen once more.
bool IsOneLine(QLatin1StringView text) {
  const char* c = text.data();
  const qsizetype size = text.size();
#if defined(__SSE2__)
  if (size >= 16) {
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    const auto breaksAt = [&](qsizetype at) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + at));
      return _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))) != 0;
    };
    return NoBreakByStep(size, 16, breaksAt);
  }
#endif
  for (qsizetype i = 0; i < size; ++i) {
    if (c[i] == '\n' || c[i] == '\r') return false;
  }
  return true;
}

qsizetype CountLines(QStringView text) {
  if (IsOneLine(text)) return 1;
  qsizetype lines = 0;
  ForEachLine(text, [&lines](QStringView) { ++lines; });
  return lines;
}

std::vector<QStringView> SplitIntoLines(QStringView text) {
  std::vector<QStringView> lines;
  ForEachLine(text, [&lines](QStringView line) { lines.push_back(line); });
  return lines;
}

// A line never spans two blocks; one longer than a block gets a block of its own.
unsigned char* TLineStore::Room(qsizetype bytes) {
  if (blocks_.empty() || used_ + bytes > blocks_.back().size()) {
    MakeRoomForOne(blocks_);
    blocks_.emplace_back((bytes + BlockBytes - 1) / BlockBytes * BlockBytes);
    used_ = 0;
  }
  unsigned char* room = blocks_.back().get() + used_;
  used_ += Aligned(bytes);  // the next length stays aligned
  return room;
}

unsigned char* TLineStore::NewLine(qsizetype characters, bool narrow) {
  MakeRoomForOne(starts_);  // memory first, so that a failure changes nothing
  unsigned char* room = Room(4 + characters * (narrow ? 1 : 2));
  const std::uint32_t length = std::uint32_t(characters) | (narrow ? 0 : WideFlag);
  std::memcpy(room, &length, 4);
  const auto block = std::uint64_t(blocks_.size() - 1);
  starts_.push_back(block << 32 | std::uint64_t(room - blocks_.back().get()));
  characters_ += characters;
  return room + 4;
}

void TLineStore::Append(QStringView line) {
  const bool narrow = IsNarrow(line);
  CopyCharacters(line, narrow, NewLine(line.size(), narrow));
}

void TLineStore::Append(QLatin1StringView line) {
  std::memcpy(NewLine(line.size(), true), line.data(), std::size_t(line.size()));
}

// Each line is copied with its length as it is packed: nothing is looked at again.
void TLineStore::Append(const TPackedLines& lines) {
  if (starts_.capacity() < starts_.size() + std::size_t(lines.Count()))
    starts_.reserve(std::max(starts_.size() + std::size_t(lines.Count()), starts_.capacity() * 2));
  const unsigned char* at = lines.data_;
  const unsigned char* const end = at + lines.used_;
  while (at < end) {
    std::uint32_t length;
    std::memcpy(&length, at, 4);
    const qsizetype bytes = PackedBytes(length);
    unsigned char* room = Room(bytes);
    std::memcpy(room, at, std::size_t(bytes));
    starts_.push_back(std::uint64_t(blocks_.size() - 1) << 32 | std::uint64_t(room - blocks_.back().get()));
    characters_ += qsizetype(length & ~WideFlag);
    at += Aligned(bytes);
  }
}

TPackedLines::TPackedLines(TPackedLines&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), used_(std::exchange(other.used_, 0)),
      capacity_(std::exchange(other.capacity_, 0)), count_(std::exchange(other.count_, 0)),
      characters_(std::exchange(other.characters_, 0)) {}

TPackedLines& TPackedLines::operator=(TPackedLines&& other) noexcept {
  if (this == &other) return *this;
  std::free(data_);
  data_ = std::exchange(other.data_, nullptr);
  used_ = std::exchange(other.used_, 0);
  capacity_ = std::exchange(other.capacity_, 0);
  count_ = std::exchange(other.count_, 0);
  characters_ = std::exchange(other.characters_, 0);
  return *this;
}

TPackedLines::~TPackedLines() { std::free(data_); }

void TPackedLines::Grow(std::size_t needed) {
  const std::size_t capacity = std::max({needed, capacity_ * 2, std::size_t(4096)});
  void* grown = std::realloc(data_, capacity);
  if (!grown) throw std::bad_alloc();
  data_ = static_cast<unsigned char*>(grown);
  capacity_ = capacity;
}

unsigned char* TPackedLines::NewLine(qsizetype characters, bool narrow) {
  const std::uint32_t length = std::uint32_t(characters) | (narrow ? 0 : WideFlag);
  const auto bytes = std::size_t(Aligned(PackedBytes(length)));
  if (used_ + bytes > capacity_) Grow(used_ + bytes);
  unsigned char* room = data_ + used_;
  std::memcpy(room, &length, 4);
  used_ += bytes;
  ++count_;
  characters_ += characters;
  return room + 4;
}

void TPackedLines::Append(QStringView line) {
  const bool narrow = IsNarrow(line);
  CopyCharacters(line, narrow, NewLine(line.size(), narrow));
}

void TPackedLines::Append(std::string_view prefix, std::string_view bytes) {
  unsigned char* room = NewLine(qsizetype(prefix.size() + bytes.size()), true);
  std::memcpy(room, prefix.data(), prefix.size());
  std::memcpy(room + prefix.size(), bytes.data(), bytes.size());
}

void TPackedLines::Append(const TPackedLines& more) {
  if (more.used_ == 0) return;
  if (used_ + more.used_ > capacity_) Grow(used_ + more.used_);
  std::memcpy(data_ + used_, more.data_, more.used_);
  used_ += more.used_;
  count_ += more.count_;
  characters_ += more.characters_;
}

void TPackedLines::Clear() { used_ = 0, count_ = 0, characters_ = 0; }

void TLineStore::Clear() { *this = TLineStore(); }

const unsigned char* TLineStore::At(qsizetype index) const {
  const std::uint64_t start = starts_[std::size_t(index)];
  return blocks_[std::size_t(start >> 32)].get() + (start & 0xffffffffu);
}

qsizetype TLineStore::LineLength(qsizetype index) const {
  std::uint32_t length;
  std::memcpy(&length, At(index), 4);
  return qsizetype(length & ~WideFlag);
}

QString TLineStore::Line(qsizetype index) const {
  const unsigned char* at = At(index);
  std::uint32_t length;
  std::memcpy(&length, at, 4);
  const auto size = qsizetype(length & ~WideFlag);
  if (length & WideFlag) return QString(reinterpret_cast<const QChar*>(at + 4), size);
  return QString::fromLatin1(reinterpret_cast<const char*>(at + 4), size);
}

std::string_view TLineStore::NarrowLine(qsizetype index) const {
  const unsigned char* at = At(index);
  std::uint32_t length;
  std::memcpy(&length, at, 4);
  if (length & WideFlag) return {};
  return std::string_view(reinterpret_cast<const char*>(at + 4), length);
}

void TLineStore::AppendLine(qsizetype index, QString& text) const {
  const unsigned char* at = At(index);
  std::uint32_t length;
  std::memcpy(&length, at, 4);
  const auto size = qsizetype(length & ~WideFlag);
  if (length & WideFlag) text.append(reinterpret_cast<const QChar*>(at + 4), size);
  else text.append(QLatin1StringView(reinterpret_cast<const char*>(at + 4), size));
}

QString TLineStore::Joined(qsizetype first, qsizetype last) const {
  QString text;
  AppendJoined(first, last, text);
  return text;
}

void TLineStore::AppendJoined(qsizetype first, qsizetype last, QString& text) const {
  if (first > last) return;
  qsizetype size = last - first;
  for (qsizetype i = first; i <= last; ++i) size += LineLength(i);
  text.reserve(text.size() + size);
  for (qsizetype i = first; i <= last; ++i) {
    if (i > first) text += u'\n';
    AppendLine(i, text);
  }
}

qsizetype TLineStore::BytesHeld() const {
  qsizetype bytes = 0;
  for (const Block& block : blocks_) bytes += block.size();
  return bytes + qsizetype(starts_.capacity() * sizeof(std::uint64_t));
}
