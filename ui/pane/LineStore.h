// The results pane's lines, kept compact: each line's characters, one byte
// each when they all lie below 256 (as lines read from single-byte files
// do), two bytes otherwise, after a four-byte length, in large blocks; and
// per line where it starts. Appending costs a copy of the line and eight
// bytes; nothing is laid out or drawn here.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// Lines in the store's own form (a four-byte length, then the characters,
// each line starting four-aligned), back to back in one buffer: made away
// from the store, on a search's thread, and copied into it whole.
class TPackedLines {
 public:
  TPackedLines() = default;
  TPackedLines(TPackedLines&& other) noexcept;
  TPackedLines& operator=(TPackedLines&& other) noexcept;
  ~TPackedLines();

  // One line each, without a line break.
  void Append(QStringView line);
  // Latin-1 characters, one byte each: the prefix, then the bytes.
  void Append(std::string_view prefix, std::string_view bytes);
  // Every line of `more`, after these.
  void Append(const TPackedLines& more);
  // Forgets the lines and keeps the memory.
  void Clear();

  qsizetype Count() const { return count_; }
  qsizetype Characters() const { return characters_; }
  std::size_t BytesUsed() const { return used_; }
  std::size_t BytesHeld() const { return capacity_; }

 private:
  friend class TLineStore;
  // Room for a line of so many characters, its length written; returns where its characters go.
  unsigned char* NewLine(qsizetype characters, bool narrow);
  void Grow(std::size_t needed);

  unsigned char* data_ = nullptr;  // not a vector: growing it need not fill it with zeros
  std::size_t used_ = 0;
  std::size_t capacity_ = 0;
  qsizetype count_ = 0;
  qsizetype characters_ = 0;
};

class TLineStore {
 public:
  // Leaves the store as it was when memory runs out (std::bad_alloc).
  void Append(QStringView line);
  // A line of Latin-1 characters, one byte each, as they are held.
  void Append(QLatin1StringView line);
  // Every line of `lines`, in their order. When memory runs out, the lines
  // before the one that did not fit are kept.
  void Append(const TPackedLines& lines);
  void Clear();

  qsizetype Count() const { return qsizetype(starts_.size()); }
  qsizetype Characters() const { return characters_; }
  QString Line(qsizetype index) const;
  qsizetype LineLength(qsizetype index) const;
  // The line's characters as held, one byte each; empty when they are held
  // two bytes each.
  std::string_view NarrowLine(qsizetype index) const;
  // The lines from first to last joined by line feeds.
  QString Joined(qsizetype first, qsizetype last) const;
  // The same, appended to `text`.
  void AppendJoined(qsizetype first, qsizetype last, QString& text) const;
  // The memory that the store holds, its blocks included.
  qsizetype BytesHeld() const;

 private:
  // Memory mapped whole from the kernel, aligned to its size's unit.
  class Block {
   public:
    explicit Block(qsizetype size);
    Block(Block&& other) noexcept : data_(other.data_), size_(other.size_) { other.data_ = nullptr; }
    Block& operator=(Block&&) = delete;
    ~Block();
    unsigned char* get() const { return data_; }
    qsizetype size() const { return size_; }

   private:
    unsigned char* data_;
    qsizetype size_;
  };

  unsigned char* Room(qsizetype bytes);
  // Makes room for a line of so many characters and counts it; returns
  // where its characters go.
  unsigned char* NewLine(qsizetype characters, bool narrow);
  // Appends line `index` to the text, with no string of its own between.
  void AppendLine(qsizetype index, QString& text) const;
  const unsigned char* At(qsizetype index) const;

  std::vector<Block> blocks_;
  qsizetype used_ = 0;  // bytes used in the last block
  std::vector<std::uint64_t> starts_;  // block index << 32 | offset in the block
  qsizetype characters_ = 0;
};

// Whether a character ends a line: a line feed, a carriage return (a CR LF
// pair ends one line) or a paragraph separator.
constexpr bool IsLineBreak(char16_t c) { return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator; }
// Hands each line that a text shows as to `take`, in order.
template <typename Take>
void ForEachLine(QStringView text, Take&& take) {
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (!IsLineBreak(c)) continue;
    take(text.mid(start, i - start));
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  take(text.mid(start));
}
// The same lines, gathered.
std::vector<QStringView> SplitIntoLines(QStringView text);
// Whether every character of the text lies below 256, as the store holds
// such a line, one byte per character.
bool IsNarrow(QStringView text);
// Whether the text is one line: the common case, checked first.
bool IsOneLine(QStringView text);
bool IsOneLine(QLatin1StringView text);  // no paragraph separator lies in Latin-1
// The number of lines, without splitting.
qsizetype CountLines(QStringView text);
