#include "engine/match/FileSearch.h"

#include <algorithm>
#include <cstring>

#include "engine/match/LineMatcher.h"
#include "engine/text/LastByte.h"

namespace trovask {

namespace {

const unsigned char* FindByte(const unsigned char* data, unsigned char byte, std::size_t size) {
  return static_cast<const unsigned char*>(std::memchr(data, byte, size));
}

const unsigned char* FindLastLineFeed(const unsigned char* data, std::size_t size) {
  return size ? FindLastByte(data, '\n', size) : nullptr;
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
  PieceReader reader(file, context_.ReadBlock, [this] { ended_ = ended_ || !listener_.BetweenReads(); },
                     context_.Rules);
  const bool goOn = RunPieces(reader);
  leftOut_ = reader.LeftOut();
  return goOn;
}

bool FileSearch::RunPieces(PieceReader& reader) {
  // Inverted, the lines that cannot match are listed: the prefilter would pass them over.
  const bool prefilter = prefilter_.Enabled() && !context_.Selection.InvertMatch;
  for (;;) {
    if (ended_) return false;
    const Piece available = reader.Available();
    const unsigned char* lastLineFeed = FindLastLineFeed(available.Data, available.Size);
    if (lastLineFeed && prefilter) {
      const std::size_t size = lastLineFeed - available.Data + 1;
      const bool goOn = WholeLines(available.Data, size, ZeroEndsText() && reader.AvailableMayHaveZero());
      reader.Consume(size);
      if (!goOn) return !ended_;
      continue;
    }
    Piece piece;  // a partial line at the block's end, or no prefilter: piece by piece
    if (!reader.Next(piece)) return !ended_;
    if (!OnePiece(piece.Data, piece.Size, ZeroEndsText())) return !ended_;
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
    if (!SkipLines(data + start, lineStart - start)) return false;
    // One line, and no zero byte in the block: a line of PieceLimit bytes or fewer is one piece.
    const std::size_t length = lineEnd - lineStart;
    if (!(length <= PieceLimit ? OnePiece(data + lineStart, length, false) : Pieces(data + lineStart, length)))
      return false;
    start = lineEnd;
  }
  return SkipLines(data + start, size - start);
}

// Cuts whole lines into pieces, as the piece reader does, and tests each.
bool FileSearch::Pieces(const unsigned char* data, std::size_t size) {
  while (size > 0) {
    bool endsAtLineFeed = false;
    const std::size_t piece = CutPiece(data, size, endsAtLineFeed);
    if (!OnePiece(data, piece, ZeroEndsText())) return false;
    data += piece;
    size -= piece;
  }
  return true;
}

void FileSearch::Measured(std::size_t length) {
  if (!context_.ExactLongest) length = length >= PieceLimit ? PieceLimit : 0;
  context_.Longest = std::max<std::int64_t>(context_.Longest, static_cast<std::int64_t>(length));
}

// False when the file ends here: the listener ended it, or MaxCount is done.
bool FileSearch::OnePiece(const unsigned char* data, std::size_t size, bool mayHaveZero) {
  // The line as matched, listed and measured ends at its first zero byte.
  const unsigned char* zero = mayHaveZero ? FindByte(data, 0, size) : nullptr;
  const std::size_t length = zero ? zero - data : size;
  Measured(length);
  const std::int64_t lineNumber = lineNumber_++;
  if (!context_.Selection.MatchesOnly()) return SelectedPiece(data, length, lineNumber);
  // The piece stays as read: the matcher folds a-z itself for Ignore Case,
  // and a listed line is formed from the piece.
  switch (JudgeLine(LineView{data, length}, context_.Terms, context_.Options)) {
    case LineVerdict::Match:
      if (!listener_.OnMatch(data, length, lineNumber)) ended_ = true;
      break;
    case LineVerdict::Undecided:
      if (!listener_.OnUndecided(lineNumber)) ended_ = true;
      break;
    case LineVerdict::NoMatch: break;
  }
  return !ended_;
}

// A piece when more than the matching pieces may be listed: with context,
// inverted, or up to a count.
bool FileSearch::SelectedPiece(const unsigned char* data, std::size_t length, std::int64_t lineNumber) {
  const LineSelection& selection = context_.Selection;
  if (maxReached_) {
    // Only the trailing context of the last match is listed, whatever it holds.
    finished_ = --afterLeft_ <= 0;
    return ListContext(data, length, lineNumber) && !finished_;
  }
  // An undecided piece is reported, and neither listed nor held as context.
  const LineVerdict verdict = JudgeLine(LineView{data, length}, context_.Terms, context_.Options);
  if (verdict == LineVerdict::Undecided) {
    if (!listener_.OnUndecided(lineNumber)) ended_ = true;
    return !ended_;
  }
  if ((verdict == LineVerdict::Match) != selection.InvertMatch) return ListMatch(data, length, lineNumber);
  if (afterLeft_ > 0) {
    --afterLeft_;
    return ListContext(data, length, lineNumber);
  }
  Hold(data, length, lineNumber);
  return true;
}

bool FileSearch::ListMatch(const unsigned char* data, std::size_t length, std::int64_t lineNumber) {
  const LineSelection& selection = context_.Selection;
  if (!ListHeld(lineNumber)) return false;
  if (!BreakBefore(lineNumber)) return false;
  if (!listener_.OnMatch(data, length, lineNumber)) ended_ = true;
  lastListed_ = lineNumber;
  afterLeft_ = selection.ContextAfter;
  if (selection.MaxCount > 0 && ++matches_ >= selection.MaxCount) {
    maxReached_ = true;
    finished_ = afterLeft_ == 0;
  }
  return Going();
}

bool FileSearch::ListContext(const unsigned char* data, std::size_t length, std::int64_t lineNumber) {
  if (!BreakBefore(lineNumber)) return false;
  if (!listener_.OnContext(data, length, lineNumber)) ended_ = true;
  lastListed_ = lineNumber;
  return !ended_;
}

// With context, a break between a listed piece and the next one that does not follow it.
bool FileSearch::BreakBefore(std::int64_t lineNumber) {
  if (!context_.Selection.HasContext() || lastListed_ == 0 || lineNumber == lastListed_ + 1) return true;
  if (!listener_.OnContextBreak()) ended_ = true;
  return !ended_;
}

// Lists the held pieces that come just before the piece `before`, oldest first.
bool FileSearch::ListHeld(std::int64_t before) {
  const std::int64_t first = std::max(lastListed_ + 1, before - context_.Selection.ContextBefore);
  const std::size_t ring = held_.size();
  for (std::size_t i = 0; i < heldCount_; ++i) {
    const HeldPiece& held = held_[(heldNext_ + ring - heldCount_ + i) % ring];
    if (held.LineNumber < first || held.LineNumber >= before) continue;
    if (!ListContext(held.Bytes.data(), held.Bytes.size(), held.LineNumber)) return false;
  }
  heldCount_ = 0;
  return true;
}

// Keeps a piece not listed, in case one of the next ContextBefore pieces matches.
void FileSearch::Hold(const unsigned char* data, std::size_t length, std::int64_t lineNumber) {
  const auto ring = static_cast<std::size_t>(context_.Selection.ContextBefore);
  if (ring == 0) return;
  if (held_.size() != ring) held_.resize(ring);
  HeldPiece& held = held_[heldNext_];
  held.Bytes.assign(data, data + length);
  held.LineNumber = lineNumber;
  heldNext_ = (heldNext_ + 1) % ring;
  heldCount_ = std::min(heldCount_ + 1, ring);
}

// Holds the last ContextBefore pieces of whole lines just passed over; the
// next piece is lineNumber_. The lines hold no zero byte (see WholeLines).
void FileSearch::HoldTail(const unsigned char* data, std::size_t size) {
  const auto wanted = static_cast<std::size_t>(context_.Selection.ContextBefore);
  std::vector<std::pair<std::size_t, std::size_t>>& tail = tail_;  // newest first: start, end
  tail.clear();
  std::size_t end = size;
  while (end > 0 && tail.size() < wanted) {
    const unsigned char* before = FindLastLineFeed(data, end - 1);
    const std::size_t lineStart = before ? before - data + 1 : 0;
    // A long line's pieces are cut from its start.
    std::size_t pieceStart = lineStart + (end - lineStart - 1) / PieceLimit * PieceLimit;
    for (std::size_t pieceEnd = end; tail.size() < wanted; pieceEnd = pieceStart, pieceStart -= PieceLimit) {
      tail.emplace_back(pieceStart, pieceEnd);
      if (pieceStart == lineStart) break;
    }
    end = lineStart;
  }
  std::int64_t lineNumber = lineNumber_ - static_cast<std::int64_t>(tail.size());
  for (auto span = tail.rbegin(); span != tail.rend(); ++span)
    Hold(data + span->first, span->second - span->first, lineNumber++);
}

// Whole lines that cannot match: only the longest line and the piece count
// move, but for the context listed or held around them.
bool FileSearch::SkipLines(const unsigned char* data, std::size_t size) {
  while (afterLeft_ > 0 && size > 0) {
    bool endsAtLineFeed = false;
    const std::size_t piece = CutPiece(data, size, endsAtLineFeed);
    if (!OnePiece(data, piece, ZeroEndsText())) return false;
    data += piece;
    size -= piece;
  }
  const std::int64_t extraPieces =
      context_.ExactLongest ? MeasureSkippedLines(data, size) : FindLongSkippedLines(data, size);
  if (context_.CountLines) lineNumber_ += CountLineFeeds(data, size) + extraPieces;
  if (context_.Selection.ContextBefore > 0) HoldTail(data, size);
  return true;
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
