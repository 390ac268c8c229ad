#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ChunkedReader.h"
#include "engine/file/PieceReader.h"

namespace trovask::testing {
namespace {

std::vector<std::string> Pieces(const std::string& content, std::size_t chunk) {
  ChunkedReader file(content, chunk);
  std::vector<unsigned char> block;
  PieceReader reader(file, block);
  std::vector<std::string> pieces;
  Piece p;
  while (reader.Next(p)) pieces.emplace_back(reinterpret_cast<const char*>(p.Data), p.Size);
  return pieces;
}

struct PieceCase {
  std::string content;
  std::vector<std::string> pieces;
};

std::vector<PieceCase> Cases() {
  // With its line feed the first makes exactly 100000 bytes and stays whole; the second is cut,
  // leaving the line feed as a piece of its own.
  const std::string x99999(99999, 'x'), x100000(100000, 'x');
  return {
      {"", {}},
      {"a", {"a"}},
      {"\n\n", {"\n", "\n"}},
      {"\r\r\r", {}},
      {"a\nb\n", {"a\n", "b\n"}},
      {"a\r\nb", {"a\n", "b"}},
      {"a\rb\rc\n", {"abc\n"}},                       // a lone CR does not end a line
      {"ab\x1A" "cd\nef\n", {"ab"}},                  // 0x1A ends the file
      {"\x1A" "abc", {}},
      {std::string("a\0b\nc\n", 6), {std::string("a\0b\n", 4), "c\n"}},  // zero stays in the piece
      {x99999 + "\n", {x99999 + "\n"}},
      {x100000 + "\n", {x100000, "\n"}},
      {std::string(250000, 'y') + "\nz\n",
       {std::string(100000, 'y'), std::string(100000, 'y'), std::string(50000, 'y') + "\n", "z\n"}},
      {std::string(150000, 'y') + "\r\n", {std::string(100000, 'y'), std::string(50000, 'y') + "\n"}},
      {"x" + std::string(100000, '\r') + "y\n", {"xy\n"}},
  };
}

TEST(PieceReader, SplitsCleansAndCutsWhateverTheReadSizes) {
  for (const auto& c : Cases()) {
    // Reads of one byte put every CR, line feed and 0x1A at the edge of a read.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{65536}, ReadBlockSize}) {
      EXPECT_EQ(Pieces(c.content, chunk), c.pieces)
          << "content of " << c.content.size() << " bytes, reads of " << chunk;
    }
  }
}

TEST(PieceReader, LargeFileKeepsEveryByteAcrossBlocks) {
  std::string content;
  for (int i = 0; content.size() < 3 * ReadBlockSize; ++i) content += "line " + std::to_string(i) + "\r\n";
  const auto pieces = Pieces(content, ReadBlockSize);
  std::string joined;
  for (const auto& p : pieces) joined += p;
  std::string expected = content;
  expected.erase(std::remove(expected.begin(), expected.end(), '\r'), expected.end());
  EXPECT_EQ(joined, expected);
  // Lines are numbered from 0, so this holds only if each line gave exactly one piece.
  EXPECT_EQ(pieces.back(), "line " + std::to_string(pieces.size() - 1) + "\n");
}

// Records, for every read, where in a cache line its first byte lands and
// where the file's byte at that offset lies.
class AlignmentRecorder : public FileReader {
 public:
  AlignmentRecorder(std::string content, std::size_t chunk) : file_(std::move(content), chunk) {}
  std::size_t Read(unsigned char* buffer, std::size_t size) override {
    lands_.push_back(reinterpret_cast<std::uintptr_t>(buffer) % CopyAlignment);
    wanted_.push_back(offset_ % CopyAlignment);
    const std::size_t got = file_.Read(buffer, size);
    offset_ += got;
    return got;
  }
  bool ReadFailed() const override { return false; }
  bool Close() override { return true; }
  std::vector<std::size_t> lands_, wanted_;

 private:
  ChunkedReader file_;
  std::size_t offset_ = 0;
};

// The kernel copies a read fastest when its destination has the file offset's
// place in a cache line, whatever the unread bytes kept before it.
TEST(PieceReader, EveryReadLandsAtItsFileOffsetsPlaceInACacheLine) {
  std::string content;
  for (int i = 0; content.size() < 2 * ReadBlockSize; ++i)
    content += std::string(static_cast<std::size_t>(i % 97), 'w') + (i % 5 ? "\n" : "\r\n");
  content += std::string(150000, 'y') + "\n";  // a piece cut at the limit, kept across reads
  for (std::size_t chunk : {std::size_t{1000}, std::size_t{4099}, std::size_t{65536}, ReadBlockSize}) {
    AlignmentRecorder file(content, chunk);
    std::vector<unsigned char> block;
    PieceReader reader(file, block);
    Piece p;
    while (reader.Next(p)) {
    }
    ASSERT_GT(file.lands_.size(), 2u);
    EXPECT_EQ(file.lands_, file.wanted_) << "reads of " << chunk;
  }
}

// A file whose size is known when opened: the call between reads comes
// before each read that may still find bytes, not before the one past the
// size; a file of unknown size gets it before its final, empty read too.
class SizedReader : public ChunkedReader {
 public:
  SizedReader(std::string content, std::size_t chunk, std::uint64_t size)
      : ChunkedReader(std::move(content), chunk), size_(size) {}
  std::size_t Read(unsigned char* buffer, std::size_t size) override {
    ++reads;
    return ChunkedReader::Read(buffer, size);
  }
  std::uint64_t SizeAtOpen() const override { return size_; }
  int reads = 0;

 private:
  std::uint64_t size_;
};

TEST(PieceReader, BetweenReadsComesBeforeEachReadThatMayFindBytes) {
  const struct {
    std::size_t Chunk;
    std::uint64_t Size;  // 0: not known
    int Calls;
  } cases[] = {
      {1000, 2500, 2},  // reads of 1000, 1000, 500, then the empty one: known to be empty
      {1000, 0, 3},     // the same file of unknown size: the empty read may find more
      {5000, 2500, 0},  // read whole at once
      {5000, 0, 1},
  };
  for (const auto& c : cases) {
    SizedReader file(std::string(2499, 'x') + "\n", c.Chunk, c.Size);
    std::vector<unsigned char> block;
    int calls = 0;
    PieceReader reader(file, block, [&calls] { ++calls; });
    std::string read;
    Piece p;
    while (reader.Next(p)) read.append(reinterpret_cast<const char*>(p.Data), p.Size);
    EXPECT_EQ(read.size(), 2500u);
    EXPECT_EQ(calls, c.Calls) << "reads of " << c.Chunk << ", size " << c.Size;
    EXPECT_EQ(file.reads, calls + 1 + (c.Size > 0 ? 1 : 0)) << "every read but the first follows a call, or is past the size";
  }
}

}  // namespace
}  // namespace trovask::testing
