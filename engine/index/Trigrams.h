// The trigrams of a file's text and of a search string: three bytes, a-z
// folded to upper case, within one piece of a line.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/file/FileSystem.h"
#include "engine/text/Text.h"

namespace trovask {

// A byte as the matcher compares it ignoring case, widened for a trigram.
inline std::uint32_t FoldByte(unsigned char byte) { return UpperAZ(byte); }

// The trigrams of a search string, ascending, without repeats; none when it
// is shorter than three bytes.
std::vector<std::uint32_t> TrigramsOf(std::string_view bytes);

// Gathers the trigrams of one file after another; one per thread.
class TrigramCollector {
 public:
  TrigramCollector();
  // Reads the file as a search reads it (its decoding, CR dropped, 0x1A
  // its end, pieces of a line) and gives its trigrams, ascending. MustBeRead
  // when the file holds a piece as long as a piece can be (a search measures
  // such lines), or text that the reading rules pass over (a search counts
  // it): every search must read such a file.
  enum class Outcome { Trigrams, MustBeRead, ReadFailed };
  Outcome Collect(FileReader& file, std::vector<std::uint32_t>& trigrams, std::uint64_t& bytesRead);

 private:
  void Add(const unsigned char* data, std::size_t size);
  std::vector<std::uint64_t> seen_;  // one bit per trigram
  std::vector<std::uint32_t> found_;
  std::vector<unsigned char> block_;
};

}  // namespace trovask
