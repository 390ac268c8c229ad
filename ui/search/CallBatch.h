// The engine's calls to the window's sink, recorded in order on the engine's
// thread and replayed in that order on the GUI thread. A batch keeps every
// text and byte of its calls back to back in two buffers, so handing over a
// thousand listed lines costs a few allocations, not a few per line, and
// neither thread frees what the other allocated line by line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ResultSink.h"
#include "engine/Text.h"

class TCallBatch {
 public:
  // Recording, on the engine's thread. fact null: a text listed through AddResultLine.
  void AddListed(const trovask::Fact* fact, std::u16string_view text);
  void AddFact(const trovask::Fact& fact);
  void AddStatus(std::u16string_view text);
  void AddProgress(trovask::ProgressState state);
  void AddQuestion(std::u16string_view message, std::u16string_view caption);

  std::size_t Size() const { return calls_.size(); }
  bool Empty() const { return calls_.empty(); }
  std::size_t BytesHeld() const;

  // Replaying, on the GUI thread: hands call `index` to the sink. A question
  // is asked, and its answer returned; every other call gives Ok.
  trovask::DialogAnswer Replay(std::size_t index, trovask::ResultSink& sink);
  bool IsQuestion(std::size_t index) const { return calls_[index].What == CallKind::Question; }

 private:
  enum class CallKind : std::uint8_t { Listed, ListedPlain, Status, Progress, FactAlone, Question };
  struct Piece {
    std::size_t At = 0;
    std::size_t Size = 0;
  };
  struct Call {
    CallKind What = CallKind::Listed;
    trovask::FactKind Kind = trovask::FactKind::Separator;
    trovask::ProgressState Progress = trovask::ProgressState::None;
    int Error = 0;
    Piece Text;     // in texts_: the listed or status text, or the question's message
    Piece Caption;  // in texts_: the question's caption
    Piece Path;     // in bytes_: shared by the calls of one file
    Piece Bytes;    // in bytes_
    std::int64_t LineNumber = 0;
    std::int64_t FileMatches = 0;
  };

  Piece KeepText(std::u16string_view text);
  Piece KeepBytes(std::string_view bytes);
  void KeepFact(const trovask::Fact& fact, Call& call);
  trovask::Fact FactOf(const Call& call) const;
  std::u16string_view TextOf(Piece piece) const { return std::u16string_view(texts_).substr(piece.At, piece.Size); }
  std::string_view BytesOf(Piece piece) const { return std::string_view(bytes_).substr(piece.At, piece.Size); }

  std::vector<Call> calls_;
  trovask::Text texts_;
  std::string bytes_;
  Piece lastPath_;           // the path of the last fact kept
  trovask::Text line_;       // replaying: the text handed to the sink, which may cut it
};
