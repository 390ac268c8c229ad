#include "engine/FileSearch.h"

#include <algorithm>
#include <cstring>

#include "engine/LineMatcher.h"

namespace trovask {

namespace {

const unsigned char* FindByte(const unsigned char* data, unsigned char byte, std::size_t size) {
  return static_cast<const unsigned char*>(std::memchr(data, byte, size));
}

const unsigned char* FindLastLineFeed(const unsigned char* data, std::size_t size) {
  return size ? static_cast<const unsigned char*>(memrchr(data, '\n', size)) : nullptr;
}

// A line of PieceLimit bytes or more, its LF included, holds a run of at
// least PieceLimit - 1 bytes without an LF, and any such run holds a whole
// stride of this size aligned to the start of the text searched.
constexpr std::size_t LongLineStride = PieceLimit / 2;
static_assert(2 * LongLineStride - 1 <= PieceLimit - 1);

}  // namespace

bool FileSearch::Run(FileReader& file) {
  lineNumber_ = 1;
  ended_ = false;
  PieceReader reader(file, context_.ReadBlock, [this] { ended_ = ended_ || !listener_.BetweenReads(); });
  for (;;) {
    if (ended_) return false;
    const Piece available = reader.Available();
    const unsigned char* lastLineFeed = FindLastLineFeed(available.Data, available.Size);
    if (lastLineFeed && prefilter_.Enabled()) {
      const std::size_t size = lastLineFeed - available.Data + 1;
      const bool goOn = WholeLines(available.Data, size, reader.AvailableMayHaveZero());
      reader.Consume(size);
      if (!goOn) return false;
      continue;
    }
    Piece piece;  // a partial line at the block's end, or no prefilter: piece by piece
    if (!reader.Next(piece)) return !ended_;
    if (!OnePiece(piece.Data, piece.Size)) return false;
  }
}

// [data, data + size) starts at a piece boundary and ends with an LF.
bool FileSearch::WholeLines(const unsigned char* data, std::size_t size, bool mayHaveZero) {
  if (mayHaveZero && FindByte(data, 0, size)) return Pieces(data, size);  // zero bytes: the careful way
  prefilter_.Reset();
  std::size_t start = 0;
  while (start < size) {
    const std::size_t candidate = prefilter_.NextCandidate(data, start, size);
    if (candidate >= size) break;
    const unsigned char* before = FindLastLineFeed(data + start, candidate - start);
    const std::size_t lineStart = before ? before - data + 1 : start;
    const std::size_t lineEnd = FindByte(data + candidate, '\n', size - candidate) - data + 1;
    SkipLines(data + start, lineStart - start);
    if (!Pieces(data + lineStart, lineEnd - lineStart)) return false;
    start = lineEnd;
  }
  SkipLines(data + start, size - start);
  return true;
}

// Cuts whole lines into pieces, as the piece reader does, and tests each.
bool FileSearch::Pieces(const unsigned char* data, std::size_t size) {
  while (size > 0) {
    bool endsAtLineFeed = false;
    const std::size_t piece = CutPiece(data, size, endsAtLineFeed);
    if (!OnePiece(data, piece)) return false;
    data += piece;
    size -= piece;
  }
  return true;
}

void FileSearch::Measured(std::size_t length) {
  if (!context_.ExactLongest) length = length >= PieceLimit ? PieceLimit : 0;
  context_.Longest = std::max<std::int64_t>(context_.Longest, static_cast<std::int64_t>(length));
}

bool FileSearch::OnePiece(const unsigned char* data, std::size_t size) {
  // The line as matched, listed and measured ends at its first zero byte.
  const unsigned char* zero = FindByte(data, 0, size);
  const std::size_t length = zero ? zero - data : size;
  Measured(length);
  // The piece stays as read: the matcher folds a-z itself for Ignore Case,
  // and a listed line is formed from the piece.
  const LineView line{data, length};
  const bool goOn = !LineMatches(line, context_.Terms, context_.Options) ||
                    listener_.OnMatch(data, length, lineNumber_);
  ++lineNumber_;
  return goOn;
}

// Whole lines that cannot match: only the longest line and the piece count
// move.
void FileSearch::SkipLines(const unsigned char* data, std::size_t size) {
  const std::int64_t extraPieces =
      context_.ExactLongest ? MeasureSkippedLines(data, size) : FindLongSkippedLines(data, size);
  if (context_.CountLines) lineNumber_ += CountLineFeeds(data, size) + extraPieces;
}

// Every line measured. Lines no longer than the longest so far are passed
// over a window at a time, without finding each one's end. Returns the
// pieces beyond the first of every line.
std::int64_t FileSearch::MeasureSkippedLines(const unsigned char* data, std::size_t size) {
  std::int64_t extraPieces = 0;
  std::size_t start = 0;
  while (start < size) {
    const std::size_t window = std::min<std::size_t>(context_.Longest, size - start);
    if (const unsigned char* last = FindLastLineFeed(data + start, window)) {
      start = last - data + 1;
      continue;
    }
    const std::size_t end = FindByte(data + start + window, '\n', size - start - window) - data;
    const std::size_t length = end - start + 1;
    extraPieces += static_cast<std::int64_t>((length - 1) / PieceLimit);
    Measured(std::min(length, PieceLimit));
    start = end + 1;
  }
  return extraPieces;
}

// Only the lines of PieceLimit bytes or more: one search for an LF per
// stride settles whether the stride can lie inside one. Returns the pieces
// beyond the first of every line.
std::int64_t FileSearch::FindLongSkippedLines(const unsigned char* data, std::size_t size) {
  std::int64_t extraPieces = 0;
  for (std::size_t stride = 0; stride + LongLineStride <= size; stride += LongLineStride) {
    if (FindByte(data + stride, '\n', LongLineStride)) continue;
    const unsigned char* before = FindLastLineFeed(data, stride);
    const std::size_t start = before ? before - data + 1 : 0;
    const std::size_t end = FindByte(data + stride, '\n', size - stride) - data;  // the text ends with an LF
    const std::size_t length = end - start + 1;
    extraPieces += static_cast<std::int64_t>((length - 1) / PieceLimit);
    Measured(std::min(length, PieceLimit));
    // The next line begins after this one; a long one holds a stride that begins there or later.
    stride = (end + 1 + LongLineStride - 1) / LongLineStride * LongLineStride - LongLineStride;
  }
  return extraPieces;
}

}  // namespace trovask
