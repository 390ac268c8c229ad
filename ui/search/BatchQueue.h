// The one way from the engine's thread to the window: a queue of batches
// bounded in bytes, so that the engine's thread waits when the window falls
// behind and a huge result never piles up in memory; and beside it the one
// question that the engine's thread may wait on. Every hand-over passes
// through this queue's mutex, none through Qt's queue, which only wakes the
// window (so a race checker sees each one).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/api/ResultSink.h"
#include "engine/text/Text.h"
#include "ui/search/ListingBatch.h"

struct TQuestion {
  trovask::Text Message;
  trovask::Text Caption;
};

class TBatchQueue {
 public:
  // Called, outside the lock, when something is queued or asked while the
  // window sleeps (SleepIfEmpty).
  using Wake = std::function<void()>;
  // So much may wait (each batch counts a little besides its lines) before
  // the engine's thread waits; the window holds at most as much more, taken
  // and not yet shown.
  static constexpr std::size_t DefaultBytes = std::size_t(2) << 20;
  static constexpr std::size_t BytesPerBatch = 256;

  explicit TBatchQueue(Wake wake, std::size_t mostBytes = DefaultBytes);

  // The engine's side. Queues what the batch holds, waiting while the queue
  // is full: as a batch of its own, or added to the last one queued when the
  // window has not taken that yet and it is small. The batch is left empty,
  // with the memory of one that the window has shown where there is one.
  // Once closed, nothing is queued.
  void Push(TListingBatch& batch);
  // Waits for the window's answer; Cancel once closed.
  trovask::DialogAnswer Ask(const trovask::Text& message, const trovask::Text& caption);

  // The window's side. Keeps the batches in `batches` (shown and emptied)
  // for the engine's side to fill again, and puts the queued ones there in
  // their order; returns the question asked after them, if one waits.
  std::optional<TQuestion> Take(std::vector<TListingBatch>& batches);
  void Answer(trovask::DialogAnswer answer);
  // True when nothing waits: the queue then sleeps, and the next Push or Ask wakes the window.
  bool SleepIfEmpty();
  // Whether the engine's side waits: for room, or for an answer.
  bool EngineWaits() const;
  // The window is gone: whatever waits is let go (a question is answered
  // Cancel) and nothing is queued any more.
  void Close();

 private:
  bool Full() const;  // with mutex_ held, as below
  bool WakeUp();      // true when the window slept
  // The batch's lines go into the last batch queued, where it may take them.
  bool JoinLast(TListingBatch& batch);
  void KeepForReuse(std::vector<TListingBatch>& spent, std::vector<TListingBatch>& dropped);

  const Wake wake_;
  const std::size_t mostBytes_;
  mutable std::mutex mutex_;
  std::condition_variable roomMade_;
  std::condition_variable answered_;
  std::vector<TListingBatch> queued_;
  std::size_t queuedBytes_ = 0;
  std::vector<TListingBatch> spare_;  // emptied, for the engine's side to fill
  std::optional<TQuestion> question_;  // asked, not yet taken
  std::optional<trovask::DialogAnswer> answer_;
  bool asking_ = false;   // the engine's side waits for an answer
  bool waiting_ = false;  // the engine's side waits for room
  bool asleep_ = true;
  bool closed_ = false;
};
