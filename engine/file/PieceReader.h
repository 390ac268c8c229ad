// Reads a file as single-byte text in pieces: at most PieceLimit bytes, ending
// just after an LF when one comes first. Every CR byte is dropped and a 0x1A
// byte ends the file (unless every byte is read as text). Pieces are views into a large block buffer: nothing is
// copied unless a piece straddles two reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/file/FileSystem.h"

namespace trovask {

// How the file's bytes are read: as the program's text rules have them, or
// every byte as text (a 0x1A byte is then an ordinary character).
enum class ByteRules : std::uint8_t { Text, EveryByte };

// What the text rules passed over in the bytes read so far.
struct ReadLeftOut {
  std::int64_t ZeroByteLines = 0;  // lines holding a zero byte, where a line's text ends
  bool EndedAt1a = false;          // a 0x1A byte ended the file before its last byte
};

struct Piece {
  const unsigned char* Data = nullptr;
  std::size_t Size = 0;  // bytes of the piece, its LF included; may hold zero bytes
};

// The rule that cuts pieces: the piece that begins `data` ends just after the
// first LF among its first PieceLimit bytes, else it is those bytes (or all
// of them, when fewer). endsAtLineFeed tells which.
std::size_t CutPiece(const unsigned char* data, std::size_t size, bool& endsAtLineFeed);

class PieceReader {
 public:
  // The block buffer is the caller's so that one allocation serves a whole run.
  // betweenReads, when set, runs before every read of the file but the
  // first and one past the size the file had when opened: every piece the earlier reads gave but a partial line has then
  // been handed out, so a caller can act on them before a read that may be slow.
  PieceReader(FileReader& file, std::vector<unsigned char>& block,
              std::function<void()> betweenReads = {}, ByteRules rules = ByteRules::Text);

  // The next piece, or false at the end of the file or after a read error.
  bool Next(Piece& piece);

  // The cleaned bytes read and not yet handed out; they start at a piece
  // boundary. Consume gives back how many of them the caller took.
  Piece Available() const { return {block_.data() + begin_, end_ - begin_}; }
  // Whether the available bytes may hold a zero byte (known while cleaning).
  bool AvailableMayHaveZero() const { return zeroEnd_ > begin_; }
  void Consume(std::size_t size);

  // What the text rules passed over, once every piece was handed out.
  ReadLeftOut LeftOut() const;

 private:
  bool Refill();
  std::size_t KeptBytesStart(std::size_t kept) const;
  std::size_t Clean(std::size_t from, std::size_t to);
  bool BytesFollow(std::uint64_t offset, std::size_t after) const;
  std::size_t CleanEveryByte(std::size_t from, std::size_t to);
  void CountZeroByteLines(std::size_t from, std::size_t to);

  FileReader& file_;
  std::vector<unsigned char>& block_;
  std::function<void()> betweenReads_;
  bool readBefore_ = false;  // a read was made: the next one is "between reads"
  std::size_t aligned_ = 0;  // first index of block_ on a CopyAlignment boundary
  std::size_t fileOffset_ = 0;  // bytes read from the file so far, before cleaning
  std::size_t begin_ = 0;  // first byte not yet handed out
  std::size_t end_ = 0;    // end of the cleaned bytes
  std::size_t zeroEnd_ = 0;  // just after the last zero byte in the cleaned bytes, or 0
  bool atEnd_ = false;     // no more bytes will come (end, 0x1A or read error)
  const ByteRules rules_;
  std::int64_t zeroLines_ = 0;  // lines handed out that hold a zero byte
  bool zeroLineOpen_ = false;   // the last of them goes on past the bytes handed out
  bool cutAt1a_ = false;        // a 0x1A ends the reading before the file's last byte
  bool reachedEnd_ = false;     // every byte before the end was handed out
};

// Small enough that the few passes over a block stay in the processor's cache.
constexpr std::size_t ReadBlockSize = 256 * 1024;
// Each read lands at the same offset within a cache line as the file's bytes
// have within their page: the kernel's copy is then fastest. On some
// processors a destination a few bytes past a line boundary, with the source
// on one, makes the copy four times slower.
constexpr std::size_t CopyAlignment = 64;

}  // namespace trovask
