// Substring search over raw bytes, optionally with the letters a-z matched
// without case, fast enough to run over whole read blocks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace trovask {

class ByteSearcher {
 public:
  ByteSearcher() = default;
  // The needle as the line matcher compares it: upper-cased when ignoreCase.
  ByteSearcher(std::string_view needle, bool ignoreCase);

  // Offset of the first occurrence in [data, data + size), or npos.
  std::size_t Find(const unsigned char* data, std::size_t size) const;
  std::size_t Length() const { return needle_.size(); }

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

 private:
  bool SameAt(const unsigned char* at) const;
  std::size_t FindScalar(const unsigned char* data, std::size_t size) const;
  // Filters 64, then 32 candidate starts below `end` at a time from `i` on,
  // where the processor has AVX2; leaves `i` where it stopped.
  std::size_t FindWide(const unsigned char* data, std::size_t end, std::size_t& i) const;

  std::string needle_;  // upper-cased when ignoreCase_
  bool ignoreCase_ = false;
  // A needle byte that filters the starts, as every loop compares it: a byte
  // equals it when (byte | Fold) == Value. Ignoring case a letter's Fold is
  // 0x20 and its Value the small letter, which no other byte gives.
  struct FilterByte {
    std::size_t At = 0;  // its offset in the needle
    unsigned char Value = 0;
    unsigned char Fold = 0;
  };
  FilterByte FilterAt(std::size_t at) const;

  FilterByte rare_;    // the rarest needle byte
  FilterByte second_;  // apart from it, the next rarest
};

// Number of LF bytes in [data, data + size).
std::size_t CountLineFeeds(const unsigned char* data, std::size_t size);

// The bytes that reading must treat with care, found in one pass: the offset
// of the first 0x1A (or size), and whether CR or zero bytes may stand before
// it (true also when one stands just after it, in the same stride).
struct SpecialBytes {
  std::size_t EndOfFile = 0;
  bool MayHaveCr = false;
  bool MayHaveZero = false;
};
SpecialBytes FindSpecialBytes(const unsigned char* data, std::size_t size);

}  // namespace trovask
