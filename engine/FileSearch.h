// Reads one file and tests its pieces, handing each matching piece to a
// listener. Whole lines that cannot match (see Prefilter) are only counted
// and, as far as the run needs, measured: never copied or tested, with the
// same line numbers and longest line as if each had been read as a piece.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/FileSystem.h"
#include "engine/PieceReader.h"
#include "engine/Prefilter.h"
#include "engine/SearchRequest.h"
#include "engine/SearchState.h"
#include "engine/SearchTerms.h"

namespace trovask {

class MatchListener {
 public:
  virtual ~MatchListener() = default;
  // A matching piece: its bytes before the first zero byte. False ends the file.
  virtual bool OnMatch(const unsigned char* line, std::size_t length, std::int64_t lineNumber) = 0;
  // Between two reads of the file, every piece before the second having
  // been tested. False ends the file.
  virtual bool BetweenReads() { return true; }
};

// What searching a file needs; each thread that searches has its own buffers.
struct FileSearchContext {
  const SearchOptions& Options;
  const SearchTerms& Terms;
  // Line numbers are counted only when listed or asked for by the sink.
  bool CountLines = false;
  // The exact longest line is measured only when it is shown; otherwise only
  // whether some piece reaches PieceLimit, and Longest is then 0 or PieceLimit.
  bool ExactLongest = false;
  std::vector<unsigned char>& ReadBlock;
  std::int64_t& Longest;  // raised as pieces are measured
};

class FileSearch {
 public:
  FileSearch(const FileSearchContext& context, Prefilter& prefilter, MatchListener& listener)
      : context_(context), prefilter_(prefilter), listener_(listener) {}

  // False when the listener ended it; read errors show in the reader.
  bool Run(FileReader& file);

 private:
  bool WholeLines(const unsigned char* data, std::size_t size, bool mayHaveZero);
  bool Pieces(const unsigned char* data, std::size_t size);
  bool OnePiece(const unsigned char* data, std::size_t size);
  void SkipLines(const unsigned char* data, std::size_t size);
  std::int64_t MeasureSkippedLines(const unsigned char* data, std::size_t size);
  std::int64_t FindLongSkippedLines(const unsigned char* data, std::size_t size);
  void Measured(std::size_t length);

  const FileSearchContext& context_;
  Prefilter& prefilter_;
  MatchListener& listener_;
  std::int64_t lineNumber_ = 1;
  bool ended_ = false;  // the listener ended the file between reads
};

}  // namespace trovask
