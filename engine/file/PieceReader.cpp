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
                         std::function<void()> betweenReads)
    : file_(file), block_(block), betweenReads_(std::move(betweenReads)) {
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
      begin_ += size;
      return true;
    }
    if (atEnd_ || !Refill()) return false;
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
    return end_ > begin_;
  }
  end_ = Clean(end_, end_ + got);
  return true;
}

// Drops CR bytes and cuts at the first 0x1A in [from, to); returns the new end.
std::size_t PieceReader::Clean(std::size_t from, std::size_t to) {
  unsigned char* data = block_.data();
  const SpecialBytes special = FindSpecialBytes(data + from, to - from);
  if (from + special.EndOfFile < to) {
    to = from + special.EndOfFile;
    atEnd_ = true;
  }
  if (special.MayHaveCr) to = DropCarriageReturns(data, from, to);
  if (special.MayHaveZero) {
    if (const unsigned char* zero = FindLastByte(data + from, 0, to - from)) zeroEnd_ = zero - data + 1;
  }
  return to;
}

}  // namespace trovask
