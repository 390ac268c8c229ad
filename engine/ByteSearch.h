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
  std::size_t rare_ = 0;    // offsets of the two needle bytes that filter the starts:
  std::size_t second_ = 0;  // the rarest and, apart from it, the next rarest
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
