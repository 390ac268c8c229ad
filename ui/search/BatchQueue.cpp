#include "ui/search/BatchQueue.h"

#include <utility>

using trovask::DialogAnswer;

namespace {

// Emptied batches kept for the engine's side at most: the memory of a few
// milliseconds of listing.
constexpr std::size_t MostSpare = 16;
// A batch that the window has not taken yet takes the lines of the next
// while it holds less than this: a walk that hands over at every file's end
// then queues a few batches a drain, not one a file.
constexpr std::size_t JoinedBytes = 64 * 1024;

std::size_t Weight(const TListingBatch& batch) { return TBatchQueue::BytesPerBatch + batch.BytesUsed(); }

}  // namespace

TBatchQueue::TBatchQueue(Wake wake, std::size_t mostBytes) : wake_(std::move(wake)), mostBytes_(mostBytes) {
  spare_.reserve(MostSpare);
}

bool TBatchQueue::Full() const { return queuedBytes_ >= mostBytes_; }

bool TBatchQueue::WakeUp() { return std::exchange(asleep_, false); }

// A batch goes in whole while there is any room, however large it is.
void TBatchQueue::Push(TListingBatch& batch) {
  TListingBatch next;
  bool wake = false;
  {
    std::unique_lock lock(mutex_);
    waiting_ = Full() && !closed_;
    roomMade_.wait(lock, [this] { return closed_ || !Full(); });
    waiting_ = false;
    if (closed_) {
      batch.Clear();
      return;
    }
    if (JoinLast(batch)) return;
    queuedBytes_ += Weight(batch);
    queued_.push_back(std::move(batch));
    if (!spare_.empty()) {
      next = std::move(spare_.back());
      spare_.pop_back();
    }
    wake = WakeUp();
  }
  batch = std::move(next);
  if (wake) wake_();
}

// With mutex_ held. A queue that holds a batch is awake: nothing to wake.
bool TBatchQueue::JoinLast(TListingBatch& batch) {
  if (queued_.empty() || queued_.back().BytesUsed() >= JoinedBytes) return false;
  if (!queued_.back().TakeLinesOf(batch)) return false;
  queuedBytes_ += batch.BytesUsed();
  batch.Clear();
  return true;
}

DialogAnswer TBatchQueue::Ask(const trovask::Text& message, const trovask::Text& caption) {
  std::unique_lock lock(mutex_);
  if (closed_) return DialogAnswer::Cancel;
  question_ = TQuestion{message, caption};
  answer_.reset();
  asking_ = true;
  if (WakeUp()) {
    lock.unlock();
    wake_();
    lock.lock();
  }
  answered_.wait(lock, [this] { return closed_ || answer_.has_value(); });
  asking_ = false;
  return answer_.value_or(DialogAnswer::Cancel);
}

// The engine's side asks only once every batch before the question is
// queued, and queues nothing while it waits: a question found here comes
// after every batch taken with it.
std::optional<TQuestion> TBatchQueue::Take(std::vector<TListingBatch>& batches) {
  std::vector<TListingBatch> dropped;  // freed below, outside the lock
  std::optional<TQuestion> question;
  {
    std::lock_guard lock(mutex_);
    KeepForReuse(batches, dropped);
    batches.swap(queued_);
    queuedBytes_ = 0;
    question.swap(question_);
  }
  roomMade_.notify_all();
  return question;
}

void TBatchQueue::KeepForReuse(std::vector<TListingBatch>& spent, std::vector<TListingBatch>& dropped) {
  for (TListingBatch& batch : spent) {
    if (spare_.size() < MostSpare) spare_.push_back(std::move(batch));
    else dropped.push_back(std::move(batch));
  }
  spent.clear();
}

void TBatchQueue::Answer(DialogAnswer answer) {
  {
    std::lock_guard lock(mutex_);
    answer_ = answer;
  }
  answered_.notify_all();
}

bool TBatchQueue::SleepIfEmpty() {
  std::lock_guard lock(mutex_);
  if (!queued_.empty() || question_) return false;
  asleep_ = true;
  return true;
}

bool TBatchQueue::EngineWaits() const {
  std::lock_guard lock(mutex_);
  return waiting_ || asking_;
}

void TBatchQueue::Close() {
  std::vector<TListingBatch> dropped;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    question_.reset();
    dropped.swap(queued_);
    queuedBytes_ = 0;
  }
  roomMade_.notify_all();
  answered_.notify_all();
}
