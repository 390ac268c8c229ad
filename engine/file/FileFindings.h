// What the search of one file found, held until the walk lists it in order.
#pragma once

#include "engine/file/PieceReader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace trovask {

// Undecided: a piece the matcher could not judge within its limits (no bytes).
enum class FoundKind : std::uint8_t { Match, Context, ContextBreak, Undecided };

// One matching or context piece, or a break between groups: its bytes lie
// in the findings' Bytes.
struct FoundPiece {
  std::size_t Offset = 0;  // into FileFindings::Bytes
  std::size_t Length = 0;  // the bytes before the piece's first zero byte, its LF included
  std::int64_t LineNumber = 0;
  std::int64_t Longest = 0;  // the file's longest line up to and with this piece
  FoundKind Kind = FoundKind::Match;
};

struct FileFindings {
  std::vector<FoundPiece> Pieces;
  std::string Bytes;

  void Add(FoundKind kind, const unsigned char* bytes, std::size_t length, std::int64_t lineNumber,
           std::int64_t longest) {
    Pieces.push_back({Bytes.size(), length, lineNumber, longest, kind});
    Bytes.append(reinterpret_cast<const char*>(bytes), length);
  }
  std::size_t Held() const { return Bytes.size() + Pieces.size() * sizeof(FoundPiece); }
  const unsigned char* BytesOf(const FoundPiece& piece) const {
    return reinterpret_cast<const unsigned char*>(Bytes.data()) + piece.Offset;
  }
  void Clear() {
    Pieces.clear();
    Bytes.clear();
  }
};

// How reading a file ended.
struct FileOutcome {
  bool OpenFailed = false;
  bool ReadFailed = false;
  bool CloseFailed = false;
  bool Cut = false;  // read only up to UnsizedReadLimit
  bool EndedEarly = false;  // the search ended before the file's end (a Stop)
  int Error = 0;  // the system's reason for the failure (errno), 0 when none is known
  std::int64_t Longest = 0;  // the file's longest line, as far as it was read
  ReadLeftOut LeftOut;       // what the text rules passed over, as far as it was read
  bool UnmarkedUtf16 = false;  // looks like UTF-16 text but has no byte-order mark
};

}  // namespace trovask
