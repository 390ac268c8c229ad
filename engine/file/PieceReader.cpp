#include "engine/file/PieceReader.h"

#include <cstdint>
#include <cstring>

#include "engine/text/ByteSearch.h"
#include "engine/text/LastByte.h"
#include "engine/api/SearchState.h"

namespace trovask {

std::size_t CutPiece(const unsigned char* data, std::size_t size, bool& endsAtLineFeed) {
  const std::size_t window = size < PieceLimit ? size : PieceLimit;
  const void* lf = std::memchr(data, '\n', window);
  endsAtLineFeed = lf != nullptr;
  return lf ? static_cast<const unsigned char*>(lf) - data + 1 : window;
}

PieceReader::PieceReader(FileReader& file, std::vector<unsigned char>& block,
                         std::function<void()> betweenReads, ByteRules rules)
    : file_(file), block_(block), betweenReads_(std::move(betweenReads)), rules_(rules) {
  // Room to place the first byte of every read where CopyAlignment wants it.
  const std::size_t size = ReadBlockSize + PieceLimit + 2 * CopyAlignment;
  if (block_.size() < size) block_.resize(size);
  const auto address = reinterpret_cast<std::uintptr_t>(block_.data());
  aligned_ = (CopyAlignment - address % CopyAlignment) % CopyAlignment;
  begin_ = end_ = aligned_;
}

namespace {

std::size_t DropCarriageReturns(unsigned char* data, std::size_t from, std::size_t to) {
  const void* cr = std::memchr(data + from, '\r', to - from);
  if (!cr) return to;
  std::size_t out = static_cast<const unsigned char*>(cr) - data;
  for (std::size_t in = out; in < to; ++in) {
    if (data[in] != '\r') data[out++] = data[in];
  }
  return out;
}

}  // namespace

bool PieceReader::Next(Piece& piece) {
  for (;;) {
    const std::size_t available = end_ - begin_;
    const unsigned char* start = block_.data() + begin_;
    bool endsAtLineFeed = false;
    const std::size_t size = CutPiece(start, available, endsAtLineFeed);
    if (endsAtLineFeed || available >= PieceLimit || (atEnd_ && available > 0)) {
      piece = {start, size};
      Consume(size);
      return true;
    }
    if (atEnd_ || !Refill()) {
      reachedEnd_ = atEnd_;
      return false;
    }
  }
}

// Where the unread bytes go so that the next read lands as CopyAlignment wants.
std::size_t PieceReader::KeptBytesStart(std::size_t kept) const {
  return aligned_ + (fileOffset_ - kept) % CopyAlignment;  // unsigned: wraps to the right residue
}

// Moves the unread bytes to the front and reads more behind them.
bool PieceReader::Refill() {
  const std::size_t kept = end_ - begin_;
  const std::size_t start = KeptBytesStart(kept);
  if (kept > 0 && begin_ != start) std::memmove(block_.data() + start, block_.data() + begin_, kept);
  zeroEnd_ = zeroEnd_ > begin_ ? zeroEnd_ - begin_ + start : 0;
  begin_ = start;
  end_ = start + kept;
  // A file read to the size it had when opened gives nothing more: the read
  // to its end is not one to act before.
  const std::uint64_t size = file_.SizeAtOpen();
  const bool readWhole = size > 0 && fileOffset_ >= size;
  if (readBefore_ && betweenReads_ && !readWhole) betweenReads_();
  readBefore_ = true;
  const std::size_t got = file_.Read(block_.data() + end_, block_.size() - end_);
  fileOffset_ += got;
  if (got == 0) {
    atEnd_ = true;
    if (file_.Interrupted()) end_ = begin_;  // a partial line, cut by the stop
    return end_ > begin_;
  }
  end_ = rules_ == ByteRules::EveryByte ? CleanEveryByte(end_, end_ + got) : Clean(end_, end_ + got);
  return true;
}

// Drops CR bytes and cuts at the first 0x1A in [from, to); returns the new end.
std::size_t PieceReader::Clean(std::size_t from, std::size_t to) {
  unsigned char* data = block_.data();
  const SpecialBytes special = FindSpecialBytes(data + from, to - from);
  if (from + special.EndOfFile < to) {
    cutAt1a_ = BytesFollow(fileOffset_ - (to - from) + special.EndOfFile, to - from - special.EndOfFile - 1);
    to = from + special.EndOfFile;
    atEnd_ = true;
  }
  if (special.MayHaveCr) to = DropCarriageReturns(data, from, to);
  if (special.MayHaveZero) {
    if (const unsigned char* zero = FindLastByte(data + from, 0, to - from)) zeroEnd_ = zero - data + 1;
  }
  return to;
}

// Whether the file holds bytes after its 0x1A at `offset`, `after` of them
// in the same read (a 0x1A as the file's very last byte hides nothing):
// told by the file's size where it is known, so that the answer is the same
// however the reads are cut, else by the read and one more.
bool PieceReader::BytesFollow(std::uint64_t offset, std::size_t after) const {
  const std::uint64_t size = file_.SizeAtOpen();
  if (size > 0) return offset + 1 < size;
  if (after > 0) return true;
  unsigned char probe = 0;  // the 0x1A ends the reading anyway
  return file_.Read(&probe, 1) > 0;
}

// Every byte is text: only CR bytes are dropped.
std::size_t PieceReader::CleanEveryByte(std::size_t from, std::size_t to) {
  unsigned char* data = block_.data();
  return std::memchr(data + from, '\r', to - from) ? DropCarriageReturns(data, from, to) : to;
}

void PieceReader::Consume(std::size_t size) {
  if (zeroLineOpen_ || zeroEnd_ > begin_) CountZeroByteLines(begin_, begin_ + size);
  begin_ += size;
}

// Only of a file read to its end: a search that ends early may have been
// handed more or fewer bytes past its last piece, as its reads were cut.
ReadLeftOut PieceReader::LeftOut() const {
  if (!reachedEnd_) return {};
  return {zeroLines_, cutAt1a_};
}

// Counts each line that holds a zero byte once, also when it is handed out
// in several parts.
void PieceReader::CountZeroByteLines(std::size_t from, std::size_t to) {
  const unsigned char* data = block_.data();
  std::size_t at = from;
  if (zeroLineOpen_) {
    const void* lf = std::memchr(data + at, '\n', to - at);
    if (!lf) return;
    zeroLineOpen_ = false;
    at = static_cast<const unsigned char*>(lf) - data + 1;
  }
  while (at < to) {
    const void* zero = std::memchr(data + at, 0, to - at);
    if (!zero) return;
    ++zeroLines_;
    const auto* z = static_cast<const unsigned char*>(zero);
    const void* lf = std::memchr(z, '\n', to - (z - data));
    if (!lf) {
      zeroLineOpen_ = true;
      return;
    }
    at = static_cast<const unsigned char*>(lf) - data + 1;
  }
}

}  // namespace trovask
