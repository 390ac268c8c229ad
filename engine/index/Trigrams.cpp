/*
 * Reduces text to sets of folded three-byte values, for a search string or for a whole file. A
 * string's set is sorted and stripped of repeats at the end; a file's goes through a bitmap that
 * stops repeats as the pieces arrive, while found_ lists the bits set so that only those need
 * clearing before the next file.
 */
#include "engine/index/Trigrams.h"

#include <algorithm>

#include "engine/api/SearchState.h"
#include "engine/file/PieceReader.h"
#include "engine/file/TextDecoding.h"
#include "engine/index/IndexFormat.h"

namespace trovask {

std::vector<std::uint32_t> TrigramsOf(std::string_view bytes) {
  std::vector<std::uint32_t> trigrams;
  for (std::size_t at = 0; at + 3 <= bytes.size(); ++at) {
    // The first byte goes on top: "abc" gives 0x414243.
    trigrams.push_back(FoldByte(bytes[at]) << 16 | FoldByte(bytes[at + 1]) << 8 | FoldByte(bytes[at + 2]));
  }
  std::sort(trigrams.begin(), trigrams.end());
  trigrams.erase(std::unique(trigrams.begin(), trigrams.end()), trigrams.end());
  return trigrams;
}

TrigramCollector::TrigramCollector() : seen_(TrigramSpace / 64) {}

void TrigramCollector::Add(const unsigned char* data, std::size_t size) {
  if (size < 3) return;
  std::uint32_t t = FoldByte(data[0]) << 8 | FoldByte(data[1]);
  for (std::size_t at = 2; at < size; ++at) {
    // The mask drops the byte that leaves the window. 0x414243 then falls on bit 3 of word
    // 0x10509.
    t = (t << 8 | FoldByte(data[at])) & (TrigramSpace - 1);
    std::uint64_t& word = seen_[t >> 6];
    const std::uint64_t bit = std::uint64_t{1} << (t & 63);
    if (word & bit) continue;
    word |= bit;
    found_.push_back(t);
  }
}

TrigramCollector::Outcome TrigramCollector::Collect(FileReader& opened, std::vector<std::uint32_t>& trigrams,
                                                    std::uint64_t& bytesRead) {
  DecodingReader file(opened);
  PieceReader reader(file, block_);
  Piece piece;
  bool whole = true;
  found_.clear();
  while (reader.Next(piece)) {
    bytesRead += piece.Size;
    // A margin below the piece limit: a search measures such a line.
    if (piece.Size + 2 >= PieceLimit) whole = false;
    std::size_t size = piece.Size;
    if (size > 0 && piece.Data[size - 1] == '\n') --size;
    Add(piece.Data, size);
  }
  // A file where the text rules pass something over counts in the search's
  // left-out totals: it is read by every search.
  const ReadLeftOut left = reader.LeftOut();
  if (file.Cut() || left.ZeroByteLines > 0 || left.EndedAt1a || file.LooksUnmarkedUtf16()) whole = false;
  // Done before any return, or bits left by this file would hide the same trigrams in the next.
  for (const std::uint32_t t : found_) seen_[t >> 6] = 0;
  if (file.ReadFailed()) return Outcome::ReadFailed;
  if (!whole) return Outcome::MustBeRead;
  trigrams.assign(found_.begin(), found_.end());
  std::sort(trigrams.begin(), trigrams.end());
  return Outcome::Trigrams;
}

}  // namespace trovask
