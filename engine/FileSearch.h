// Reads one file and tests its pieces, handing each matching piece to a
// listener. Whole lines that cannot match (see Prefilter) are only measured
// and counted, never copied or tested, with the same line numbers and longest
// line as if each had been read as a piece.
#pragma once

#include <cstdint>

#include "engine/FileSystem.h"
#include "engine/PieceReader.h"
#include "engine/Prefilter.h"
#include "engine/RunContext.h"

namespace trovask {

class MatchListener {
 public:
  virtual ~MatchListener() = default;
  // A matching piece: its bytes before the first zero byte. False ends the file.
  virtual bool OnMatch(const unsigned char* line, std::size_t length, std::int64_t lineNumber) = 0;
};

class FileSearch {
 public:
  FileSearch(RunContext& run, Prefilter& prefilter, MatchListener& listener)
      : run_(run), prefilter_(prefilter), listener_(listener) {}

  // False when the listener ended it; read errors show in the reader.
  bool Run(FileReader& file);

 private:
  bool WholeLines(const unsigned char* data, std::size_t size, bool mayHaveZero);
  bool Pieces(const unsigned char* data, std::size_t size);
  bool OnePiece(const unsigned char* data, std::size_t size);
  void SkipLines(const unsigned char* data, std::size_t size);

  RunContext& run_;
  Prefilter& prefilter_;
  MatchListener& listener_;
  std::int64_t lineNumber_ = 1;
};

}  // namespace trovask
