// Where the search strings occur in the pane's listed lines, for drawing
// them highlighted. Found in a matching line's bytes as the engine read
// them, by the same rule as the console tool's submatches, and mapped onto
// the pane's 16-bit text of the line: after the line-number prefix, each
// valid UTF-8 sequence one character (two for one above U+FFFF), every other
// byte one character, and nothing past the listing limit.
#pragma once

#include <QtGlobal>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/match/Submatches.h"

struct HitRange {
  std::uint16_t Start = 0;  // in the pane line's characters
  std::uint16_t Length = 0;
  friend bool operator==(const HitRange&, const HitRange&) = default;
};

// What the hits of one matching line are found in, taken where the whole
// line is at hand: its bytes as far as they decide the occurrences that
// start in the shown text (SubmatchFinder::BytesDeciding); and the length of
// the prefix that formatting put before the line's own characters.
struct HitSource {
  std::string_view Bytes;  // a view into the line's bytes
  qsizetype Prefix = -1;   // -1: the text is not that of these bytes
  qsizetype ShownLength = 0;
  bool Ascii = false;      // every byte of the line is below 0x80: a byte is a character
};

// bytes: the line's bytes as read; finder: the search's strings and
// options; listedLength: the length of its text as formatted (prefix
// included) before the listing limit cut it to shownLength.
HitSource HitSourceOf(std::string_view bytes, const trovask::SubmatchFinder& finder, qsizetype listedLength,
                      qsizetype shownLength);
// The hits in the shown text. Overlapping occurrences merge into one range.
std::vector<HitRange> HitsIn(const HitSource& source, const trovask::SubmatchFinder& finder);
// The same, appended to `hits`; returns how many were appended.
std::size_t AppendHitsIn(const HitSource& source, const trovask::SubmatchFinder& finder,
                         std::vector<HitRange>& hits);
// The same, with the occurrences found in `found`, whose memory a caller
// that lists many lines keeps from one to the next.
std::size_t AppendHitsIn(const HitSource& source, const trovask::SubmatchFinder& finder,
                         std::vector<HitRange>& hits, std::vector<trovask::Submatch>& found);
// Both at once.
std::vector<HitRange> HitsInListedLine(std::string_view bytes, const trovask::SubmatchFinder& finder,
                                       qsizetype listedLength, qsizetype shownLength);

// A plain line is one whose shown text is its bytes after the prefix: ASCII
// (whose text, decoded, is its bytes) and not cut by the listing limit. Its
// hits are the same whether found in its bytes or in the pane's text of it,
// so they are found only when asked for (TLineHits::At). Takes what
// HitSourceOf takes; returns the prefix's length, or -1 for any other line.
qsizetype PlainLinePrefix(std::string_view bytes, qsizetype listedLength, qsizetype shownLength);

// The hits of every pane line that has any, a few bytes per range, and the
// plain lines whose hits are found when asked for, a few bytes per run of them.
class TLineHits {
 public:
  // Lines are added in increasing order.
  void Add(qsizetype line, std::span<const HitRange> hits);
  // A plain line, whose hits are found with the run's strings after the
  // prefix when they are asked for.
  void AddPlain(qsizetype line, const std::shared_ptr<const trovask::SubmatchFinder>& finder, qsizetype prefix);
  // Records the hits of lines recorded elsewhere from line 0 on (a batch's),
  // for lines from `first` on.
  void Append(const TLineHits& more, qsizetype first);
  // Forgets every line and keeps the memory.
  void Clear();
  // text: the line's text as the pane holds it, one byte per character
  // (every plain line is held so).
  std::vector<HitRange> At(qsizetype line, std::string_view text) const;
  qsizetype BytesHeld() const;

 private:
  // Consecutive plain lines with one prefix and one run's strings.
  struct PlainRun {
    std::uint32_t First = 0;
    std::uint32_t Count = 0;
    std::uint32_t Finder = 0;  // in finders_
    std::uint32_t Prefix = 0;
  };
  void AddPlainRun(const PlainRun& run, const std::shared_ptr<const trovask::SubmatchFinder>& finder);
  const PlainRun* PlainRunOf(qsizetype line) const;

  std::vector<std::uint32_t> lines_;   // the lines that have hits, in order
  std::vector<std::uint32_t> firsts_;  // each line's first range in ranges_
  std::vector<HitRange> ranges_;
  std::vector<PlainRun> plain_;
  std::vector<std::shared_ptr<const trovask::SubmatchFinder>> finders_;
};
