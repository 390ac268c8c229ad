// What the engine's side of a search hands to the window, recorded in order
// on the engine's thread and replayed in that order on the GUI thread:
// listed lines already cut to the listing limit, with their file and where
// their hits are (found on the engine's thread, or for a plain line in the
// pane when it is drawn), the failure of the listing, status texts, progress
// and questions. A batch keeps every text and hit of its calls back to back
// in three buffers (16-bit texts, plain lines' bytes, hits), so handing over
// a thousand listed lines costs a few allocations, not a few per line, and a
// replayed batch is recorded into again with the same memory (Clear).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/api/ResultSink.h"
#include "engine/text/Text.h"
#include "ui/pane/LineHits.h"
#include "ui/pane/LineSources.h"

class TWindowSink;

class TCallBatch {
 public:
  // Recording, on the engine's thread. source.Path is kept once per file.
  void AddListed(std::u16string_view text, const LineSource& source, std::span<const HitRange> hits = {});
  // A plain line (PlainLinePrefix): its text, the prefix and then its bytes
  // (both ASCII), is kept one byte per character; its hits are found in the
  // pane with the run's strings, the same for every plain line of a batch.
  void AddPlainLine(std::string_view prefix, std::string_view bytes, const LineSource& source,
                    const std::shared_ptr<const trovask::SubmatchFinder>& finder);
  void AddListingFailed();
  void AddStatus(std::u16string_view text);
  void AddProgress(trovask::ProgressState state);
  void AddQuestion(std::u16string_view message, std::u16string_view caption);

  // Makes room for as much as `other` holds: the next batch is likely as big.
  void ReserveLike(const TCallBatch& other);
  // Forgets every call and keeps the memory, for the batch to be recorded into again.
  void Clear();

  std::size_t Size() const { return calls_.size(); }
  bool Empty() const { return calls_.empty(); }
  std::size_t BytesHeld() const;

  // Replaying, on the GUI thread: hands call `index` to the window. A
  // question is asked, and its answer returned; every other call gives Ok.
  trovask::DialogAnswer Replay(std::size_t index, TWindowSink& window) const;
  bool IsQuestion(std::size_t index) const { return calls_[index].What == CallKind::Question; }

 private:
  enum class CallKind : std::uint8_t { Listed, ListingFailed, Status, Progress, Question };
  struct Piece {
    std::uint32_t At = 0;
    std::uint32_t Size = 0;
  };
  struct Call {
    CallKind What = CallKind::Listed;
    ListedKind Kind = ListedKind::Other;
    trovask::ProgressState Progress = trovask::ProgressState::None;
    bool Plain = false;  // a plain line: Text is in narrow_, Hits.At is its prefix's length
    std::uint32_t File = 0;
    Piece Text;     // in texts_: the listed or status text, or the question's message
    Piece Caption;  // in texts_: the question's caption
    Piece Path;     // in texts_: shared by the calls of one file
    Piece Hits;     // in hits_
    qint64 Number = 0;
  };

  Piece KeepText(std::u16string_view text);
  // A listed line's call, its file's path kept.
  Call& AddListedCall(const LineSource& source);
  std::u16string_view TextOf(Piece piece) const { return std::u16string_view(texts_).substr(piece.At, piece.Size); }

  std::vector<Call> calls_;
  trovask::Text texts_;
  std::string narrow_;  // plain lines' texts, one byte per character
  std::vector<HitRange> hits_;
  std::shared_ptr<const trovask::SubmatchFinder> finder_;  // the strings of the plain lines' run
  Piece lastPath_;                 // the path of the last file kept
  std::uint32_t lastFile_ = 0;     // and its number
  bool pathKept_ = false;
};
