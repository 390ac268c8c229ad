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

}  // namespace

bool FileSearch::Run(FileReader& file) {
  lineNumber_ = 1;
  PieceReader reader(file, run_.ReadBlock, [this] { run_.Sink.BetweenReads(); });
  for (;;) {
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
    if (!reader.Next(piece)) return true;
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

bool FileSearch::OnePiece(const unsigned char* data, std::size_t size) {
  SearchState& state = run_.State;
  // The line as matched, listed and measured ends at its first zero byte.
  const unsigned char* zero = FindByte(data, 0, size);
  const std::size_t length = zero ? zero - data : size;
  state.LongestLine = std::max<std::int64_t>(state.LongestLine, length);
  // The piece stays as read: the matcher folds a-z itself for Ignore Case,
  // and a listed line is formed from the piece.
  const LineView line{data, length};
  const bool goOn = !LineMatches(line, run_.Terms, run_.Options) ||
                    listener_.OnMatch(data, length, lineNumber_);
  ++lineNumber_;
  return goOn;
}

// Lines that cannot match: only the longest line and the piece count move.
// Lines no longer than the longest so far are passed over a window at a time,
// without finding each one's end.
void FileSearch::SkipLines(const unsigned char* data, std::size_t size) {
  SearchState& state = run_.State;
  std::int64_t extraPieces = 0;
  std::size_t start = 0;
  while (start < size) {
    const std::size_t window = std::min<std::size_t>(state.LongestLine, size - start);
    if (const unsigned char* last = FindLastLineFeed(data + start, window)) {
      start = last - data + 1;
      continue;
    }
    const std::size_t end = FindByte(data + start + window, '\n', size - start - window) - data;
    const std::size_t length = end - start + 1;
    extraPieces += static_cast<std::int64_t>((length - 1) / PieceLimit);
    state.LongestLine = std::max<std::int64_t>(state.LongestLine, std::min(length, PieceLimit));
    start = end + 1;
  }
  // Line numbers are needed only when listed or asked for by the sink.
  if (run_.CountLines) lineNumber_ += CountLineFeeds(data, size) + extraPieces;
}

}  // namespace trovask
