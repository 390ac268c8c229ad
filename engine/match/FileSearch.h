// Reads one file and tests its pieces, handing each matching piece to a
// listener. Whole lines that cannot match (see Prefilter) are only counted
// and, as far as the run needs, measured: never copied or tested, with the
// same line numbers and longest line as if each had been read as a piece.
//
// With context, the pieces around each matching one are handed over too,
// each once, in file order, with a break between groups that do not touch.
// Only the last ContextBefore pieces not listed are held back (copied).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/file/FileSystem.h"
#include "engine/file/PieceReader.h"
#include "engine/match/Prefilter.h"
#include "engine/api/SearchRequest.h"
#include "engine/api/SearchState.h"
#include "engine/match/SearchTerms.h"

namespace trovask {

class MatchListener {
 public:
  virtual ~MatchListener() = default;
  // A matching piece: its bytes before the first zero byte. False ends the file.
  virtual bool OnMatch(const unsigned char* line, std::size_t length, std::int64_t lineNumber) = 0;
  // A piece listed as context, as OnMatch; never a matching piece.
  virtual bool OnContext(const unsigned char* line, std::size_t length, std::int64_t lineNumber) {
    static_cast<void>(line), static_cast<void>(length), static_cast<void>(lineNumber);
    return true;
  }
  // Between two groups of listed pieces that do not touch.
  virtual bool OnContextBreak() { return true; }
  // A piece that the matcher could not judge within its limits (a regular
  // expression): neither a match nor passed over. False ends the file.
  virtual bool OnUndecided(std::int64_t lineNumber) = 0;
  // Between two reads of the file, every piece before the second having
  // been tested. False ends the file.
  virtual bool BetweenReads() { return true; }
};

// Which pieces of a file are listed: those that match (or, inverted, those
// that do not) and the context around them.
struct LineSelection {
  int ContextBefore = 0;
  int ContextAfter = 0;
  bool InvertMatch = false;
  std::int64_t MaxCount = 0;  // matching pieces per file; 0: no limit

  bool HasContext() const { return ContextBefore > 0 || ContextAfter > 0; }
  // Every matching piece and nothing else: the file is searched as fast as it can be.
  bool MatchesOnly() const { return !HasContext() && !InvertMatch && MaxCount == 0; }
};

// What searching a file needs; each thread that searches has its own buffers.
struct FileSearchContext {
  const SearchOptions& Options;
  const SearchTerms& Terms;
  const LineSelection& Selection;
  // Line numbers are counted only when listed or asked for by the sink.
  bool CountLines = false;
  // The exact longest line is measured only when it is shown; otherwise only
  // whether some piece reaches PieceLimit, and Longest is then 0 or PieceLimit.
  bool ExactLongest = false;
  std::vector<unsigned char>& ReadBlock;
  std::int64_t& Longest;  // raised as pieces are measured
  // Every byte as text: a zero byte does not end a line's text, nor 0x1A the file.
  ByteRules Rules = ByteRules::Text;
};

class FileSearch {
 public:
  FileSearch(const FileSearchContext& context, Prefilter& prefilter, MatchListener& listener)
      : context_(context), prefilter_(prefilter), listener_(listener) {}

  // False when the listener ended it; read errors show in the reader. A
  // file whose MaxCount was reached ends early and returns true.
  bool Run(FileReader& file);
  // What the text rules passed over in the bytes the last Run read.
  const ReadLeftOut& LeftOut() const { return leftOut_; }

 private:
  struct HeldPiece {
    std::vector<unsigned char> Bytes;
    std::int64_t LineNumber = 0;
  };

  bool RunPieces(PieceReader& reader);
  bool WholeLines(const unsigned char* data, std::size_t size, bool mayHaveZero);
  bool Pieces(const unsigned char* data, std::size_t size);
  // mayHaveZero false: the caller knows the piece holds no zero byte.
  bool OnePiece(const unsigned char* data, std::size_t size, bool mayHaveZero = true);
  bool SelectedPiece(const unsigned char* data, std::size_t length, std::int64_t lineNumber);
  bool ListMatch(const unsigned char* data, std::size_t length, std::int64_t lineNumber);
  bool ListContext(const unsigned char* data, std::size_t length, std::int64_t lineNumber);
  bool BreakBefore(std::int64_t lineNumber);
  bool ListHeld(std::int64_t before);
  void Hold(const unsigned char* data, std::size_t length, std::int64_t lineNumber);
  void HoldTail(const unsigned char* data, std::size_t size);
  bool Going() const { return !ended_ && !finished_; }
  bool ZeroEndsText() const { return context_.Rules == ByteRules::Text; }
  bool SkipLines(const unsigned char* data, std::size_t size);
  std::int64_t MeasureSkippedLines(const unsigned char* data, std::size_t size);
  std::int64_t FindLongSkippedLines(const unsigned char* data, std::size_t size);
  void Measured(std::size_t length);

  const FileSearchContext& context_;
  Prefilter& prefilter_;
  MatchListener& listener_;
  std::int64_t lineNumber_ = 1;
  bool ended_ = false;     // the listener ended the file (also between reads: never cleared)
  bool finished_ = false;  // MaxCount was reached and its trailing context listed
  // Context: the last pieces not listed (a ring), the last piece listed,
  // and how many pieces after it are still listed.
  std::vector<HeldPiece> held_;
  std::size_t heldNext_ = 0;
  std::size_t heldCount_ = 0;
  std::vector<std::pair<std::size_t, std::size_t>> tail_;  // HoldTail's room
  std::int64_t lastListed_ = 0;
  std::int64_t afterLeft_ = 0;
  std::int64_t matches_ = 0;
  bool maxReached_ = false;
  ReadLeftOut leftOut_;
};

}  // namespace trovask
