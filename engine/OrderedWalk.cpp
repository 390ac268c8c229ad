#include "engine/OrderedWalk.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/FileSearcher.h"
#include "engine/StepEmitter.h"

namespace trovask {

namespace {

constexpr std::size_t FilesAheadPerThread = 8;
constexpr std::size_t LeastFilesAhead = 16;
constexpr std::size_t FilesPerTake = 4;          // consecutive files of a folder taken at once
constexpr std::size_t StepsPerTurn = 64;         // carried out between two looks at the queue
constexpr std::size_t MostStepsWaiting = 8192;   // a tree of many empty folders holds no file to search
constexpr std::size_t MostFoldersAhead = 256;    // listed before the walk reaches them
constexpr std::size_t HeldBytesBudget = 16 * 1024 * 1024;  // findings held, all files together
constexpr std::size_t LeastHeldPerFile = 256 * 1024;       // more than one piece of 100000 bytes

// One step of the walk in walk order; a file's until it is listed.
struct Slot {
  Slot(PlanStep step, std::uint64_t sequence)
      : Step(std::move(step)), Sequence(sequence), Done(Step.Kind != StepKind::File) {}
  PlanStep Step;
  const std::uint64_t Sequence;  // its place in walk order
  // A file: its search has ended, and what it found may be listed. Set by
  // its thread without the walk's lock.
  std::atomic<bool> Done;
  // A file, guarded by the walk's lock: the scan ended before it, so its
  // search may end; its thread holds all the findings it may and waits for
  // its turn.
  bool Dropped = false;
  bool WaitsForTurn = false;
  FileFindings Found;  // written by its thread until Done
  FileOutcome Outcome;
};

class Walk;

// One searching thread's file: what it finds goes to the file's slot, or
// straight to the listing once it is the file's turn.
class SlotSearch : public MatchListener {
 public:
  SlotSearch(Walk& walk, Slot& slot, const std::int64_t& longest) : walk_(walk), slot_(slot), longest_(longest) {}

  bool OnMatch(const unsigned char* line, std::size_t length, std::int64_t lineNumber) override {
    return Found(FoundKind::Match, line, length, lineNumber);
  }
  bool OnContext(const unsigned char* line, std::size_t length, std::int64_t lineNumber) override {
    return Found(FoundKind::Context, line, length, lineNumber);
  }
  bool OnContextBreak() override { return Found(FoundKind::ContextBreak, nullptr, 0, 0); }
  bool BetweenReads() override;
  bool Streaming() const { return streaming_; }
  // Lists the file as it is read from now on, if it is its turn.
  void StreamIfFirst();

 private:
  bool Found(FoundKind kind, const unsigned char* bytes, std::size_t length, std::int64_t lineNumber);
  void StreamHeld();

  Walk& walk_;
  Slot& slot_;
  const std::int64_t& longest_;
  bool streaming_ = false;
  bool listedOn_ = true;  // streaming: the listing took every piece so far
};

class Walk {
 public:
  Walk(RunContext& run, const FolderRules& rules, std::shared_ptr<FolderNode> top, unsigned threads)
      : run_(run),
        rules_(rules),
        emitter_(run),
        threads_(threads),
        maxFilesAhead_(std::max(LeastFilesAhead, FilesAheadPerThread * threads)),
        heldPerFile_(std::max(LeastHeldPerFile, HeldBytesBudget / maxFilesAhead_)),
        // One thread lists each file as it reads it, as it always has.
        filesPerTake_(threads == 1 ? 1 : FilesPerTake) {
    if (top->Listing == FolderNode::State::Listed) ++listed_;
    cursor_.push_back({std::move(top), 0});
  }

  void Run() {
    std::vector<std::thread> others;
    others.reserve(threads_ - 1);
    try {
      for (unsigned i = 1; i < threads_; ++i) others.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      // No more threads to be had: the search goes on with those it has.
    }
    Work();
    for (std::thread& thread : others) thread.join();
    if (failure_) std::rethrow_exception(failure_);
  }

  // For SlotSearch, on the file's own thread.
  bool Abandoned(const Slot& slot) const {
    return ended_.load(std::memory_order_relaxed) || slot.Dropped || run_.Sink.StopAsked();
  }
  bool IsFirst(const Slot& slot) const { return first_.load(std::memory_order_acquire) == slot.Sequence; }
  std::size_t HeldPerFile() const { return heldPerFile_; }
  bool TryStream(Slot& slot);
  bool StreamIfReached(Slot& slot);
  bool WaitToStream(Slot& slot);
  FileLister& Lister() { return emitter_.Lister(); }

 private:
  struct Place {
    std::shared_ptr<FolderNode> Node;
    std::size_t Next;  // the next of its steps to hand out
  };
  enum class Task { Files, List, Emit, Wait, Finished };
  using Lock = std::unique_lock<std::mutex>;

  void Work();
  void WorkOn(FileSearcher& searcher, std::int64_t& longest);
  Task NextTask(std::vector<Slot*>& files, std::shared_ptr<FolderNode>& node);
  bool TakeFiles(Place& place, std::vector<Slot*>& files);
  Slot& Push(PlanStep step);
  bool ListAheadTask(std::shared_ptr<FolderNode>& node);
  void List(const std::shared_ptr<FolderNode>& node, Lock& lock);
  void Search(FileSearcher& searcher, std::int64_t& longest, Slot& slot);
  bool EmitReady() const { return !emitting_ && !slots_.empty() && slots_.front().Done.load(std::memory_order_acquire); }
  bool DoneBefore(const Slot& slot) const;
  void WaitForTurn(Slot& slot, Lock& lock);
  void Emit(Lock& lock);
  void EmitHeld(Lock& lock, const Slot* until);
  void PopFront();
  void End();
  void WakeIfWaited();

  RunContext& run_;
  const FolderRules& rules_;
  StepEmitter emitter_;  // used by the thread that holds the turn
  const unsigned threads_;
  const std::size_t maxFilesAhead_;
  const std::size_t heldPerFile_;
  const std::size_t filesPerTake_;

  std::mutex mutex_;
  std::condition_variable wake_;
  // Guarded by mutex_.
  std::vector<Place> cursor_;  // where the walk hands out its next step, innermost last
  std::deque<Slot> slots_;     // handed out and not yet carried out, in walk order
  std::uint64_t nextSequence_ = 0;
  std::vector<std::weak_ptr<FolderNode>> toList_;  // folders to list ahead, the walk's next last
  std::size_t filesAhead_ = 0;
  std::size_t listed_ = 0;     // folders listed and not yet left by the walk
  bool emitting_ = false;      // a thread carries out steps: it holds the turn
  std::size_t waiting_ = 0;    // threads waiting on wake_
  std::exception_ptr failure_;
  // Written under mutex_, read without it.
  std::atomic<bool> ended_{false};
  std::atomic<std::uint64_t> first_{0};  // the sequence of the step whose turn is next

  friend class SlotSearch;
};

bool SlotSearch::Found(FoundKind kind, const unsigned char* bytes, std::size_t length, std::int64_t lineNumber) {
  if (streaming_) {
    if (listedOn_) listedOn_ = walk_.Lister().List(kind, bytes, length, lineNumber, longest_);
    return listedOn_;
  }
  if (walk_.Abandoned(slot_)) return false;
  slot_.Found.Add(kind, bytes, length, lineNumber, longest_);
  if (slot_.Found.Held() < walk_.HeldPerFile()) return true;
  if (!walk_.WaitToStream(slot_)) return false;
  StreamHeld();
  return listedOn_;
}

bool SlotSearch::BetweenReads() {
  if (!streaming_) {
    if (walk_.Abandoned(slot_)) return false;
    if (!walk_.StreamIfReached(slot_)) return true;
    StreamHeld();
    if (!listedOn_) return false;
  }
  return walk_.Lister().BetweenReads();
}

void SlotSearch::StreamIfFirst() {
  if (!streaming_ && walk_.IsFirst(slot_) && walk_.TryStream(slot_)) StreamHeld();
}

void SlotSearch::StreamHeld() {
  streaming_ = true;
  listedOn_ = walk_.Lister().ListAll(slot_.Found);
  slot_.Found.Clear();
}

void Walk::Work() {
  try {
    std::int64_t longest = 0;
    FileSearcher searcher(run_, longest);
    WorkOn(searcher, longest);
  } catch (...) {
    // The turn stays with this thread if it held it: no step is carried out
    // once the run has ended.
    const Lock lock(mutex_);
    if (!failure_) failure_ = std::current_exception();
    End();
  }
}

void Walk::WorkOn(FileSearcher& searcher, std::int64_t& longest) {
  std::vector<Slot*> files;
  Lock lock(mutex_);
  for (;;) {
    files.clear();
    std::shared_ptr<FolderNode> node;
    switch (NextTask(files, node)) {
      case Task::Finished:
        return;
      case Task::Files:
        lock.unlock();
        for (Slot* slot : files) Search(searcher, longest, *slot);
        lock.lock();
        break;
      case Task::List:
        List(node, lock);
        break;
      case Task::Emit:
        Emit(lock);
        break;
      case Task::Wait:
        ++waiting_;
        wake_.wait(lock);
        --waiting_;
        break;
    }
  }
}

// With the lock held: the steps whose turn has come, the walk's next files,
// or a folder to list.
Walk::Task Walk::NextTask(std::vector<Slot*>& files, std::shared_ptr<FolderNode>& node) {
  while (!ended_) {
    // Steps whose turn has come go first: the walk's end, or a Stop, may lie there.
    if (EmitReady()) return Task::Emit;
    if (cursor_.empty()) return slots_.empty() && !emitting_ ? Task::Finished : Task::Wait;
    if (filesAhead_ >= maxFilesAhead_ || slots_.size() >= MostStepsWaiting)
      return ListAheadTask(node) ? Task::List : Task::Wait;
    Place& place = cursor_.back();
    FolderNode& folder = *place.Node;
    if (folder.Listing == FolderNode::State::Unlisted) {
      folder.Listing = FolderNode::State::Listing;
      node = place.Node;
      return Task::List;
    }
    if (folder.Listing == FolderNode::State::Listing) return ListAheadTask(node) ? Task::List : Task::Wait;
    if (TakeFiles(place, files)) return Task::Files;
    if (place.Next == folder.Steps.size()) {
      cursor_.pop_back();
      --listed_;
      continue;
    }
    PlanStep& step = folder.Steps[place.Next++];
    if (step.Kind == StepKind::Subfolder)
      cursor_.push_back({std::move(step.Child), 0});  // the folder is let go once the walk leaves it
    else
      Push(std::move(step));
  }
  return Task::Finished;
}

// With the lock held: takes the files that come next in the folder, a few
// at a time, so that the lock is taken less often than once a file.
bool Walk::TakeFiles(Place& place, std::vector<Slot*>& files) {
  std::vector<PlanStep>& steps = place.Node->Steps;
  while (files.size() < filesPerTake_ && filesAhead_ < maxFilesAhead_ && place.Next < steps.size() &&
         steps[place.Next].Kind == StepKind::File) {
    files.push_back(&Push(std::move(steps[place.Next++])));
    ++filesAhead_;
  }
  return !files.empty();
}

Slot& Walk::Push(PlanStep step) {
  if (slots_.empty()) first_.store(nextSequence_, std::memory_order_release);
  return slots_.emplace_back(std::move(step), nextSequence_++);
}

// With the lock held: a folder the walk will enter, to list while there is
// nothing else to do; the walk's next one first.
bool Walk::ListAheadTask(std::shared_ptr<FolderNode>& node) {
  while (!toList_.empty() && listed_ < cursor_.size() + MostFoldersAhead) {
    node = toList_.back().lock();
    toList_.pop_back();
    if (node && node->Listing == FolderNode::State::Unlisted) {
      node->Listing = FolderNode::State::Listing;
      return true;
    }
  }
  return false;
}

void Walk::List(const std::shared_ptr<FolderNode>& node, Lock& lock) {
  lock.unlock();
  std::vector<PlanStep> steps = PlanFolder(run_.Files, rules_, node->Paths);
  lock.lock();
  node->Steps = std::move(steps);
  node->Listing = FolderNode::State::Listed;
  ++listed_;
  // Its subfolders, to be listed ahead: the first is the walk's next.
  for (auto step = node->Steps.rbegin(); step != node->Steps.rend(); ++step)
    if (step->Kind == StepKind::Subfolder) toList_.push_back(step->Child);
  if (waiting_ > 0) wake_.notify_all();
}

// Without the lock: searches one file, listing it as it reads when its turn
// comes meanwhile.
void Walk::Search(FileSearcher& searcher, std::int64_t& longest, Slot& slot) {
  SlotSearch found(*this, slot, longest);
  const PlanStep& step = slot.Step;
  FileOutcome outcome;
  outcome.EndedEarly = true;  // no file is opened once a Stop is asked, nor one not wanted
  if (threads_ == 1 && !Abandoned(slot)) found.StreamIfFirst();
  if (!Abandoned(slot)) {
    longest = 0;
    bool ended = false;
    outcome = searcher.Search(step.Folder->Real + step.Name, found, ended, step.StandardInput);
    outcome.EndedEarly = ended;
    outcome.Longest = longest;
  }
  if (found.Streaming()) {
    const bool goesOn = emitter_.EndFile(outcome);
    Lock lock(mutex_);
    PopFront();
    if (!goesOn) End();
    EmitHeld(lock, nullptr);  // the thread holds the turn: it carries out what is next
    return;
  }
  slot.Outcome = outcome;
  slot.Done.store(true, std::memory_order_release);
}

// With the lock held: carries out the steps whose turn has come, unless
// another thread does.
void Walk::Emit(Lock& lock) {
  if (emitting_) return;
  emitting_ = true;
  EmitHeld(lock, nullptr);
}

// With the lock and the turn held: carries out the steps whose turn has
// come, a batch between two looks at the queue. Lets the turn go unless
// `until` comes first (and the run goes on).
void Walk::EmitHeld(Lock& lock, const Slot* until) {
  std::vector<Slot*> batch;
  while (!ended_) {
    batch.clear();
    for (Slot& slot : slots_) {
      if (&slot == until || !slot.Done.load(std::memory_order_acquire) || batch.size() == StepsPerTurn) break;
      batch.push_back(&slot);
    }
    if (batch.empty()) break;
    lock.unlock();
    std::size_t carried = 0;
    bool goesOn = true;
    for (const Slot* slot : batch) {
      ++carried;
      goesOn = slot->Step.Kind == StepKind::File ? emitter_.CarryFile(slot->Step, slot->Found, slot->Outcome)
                                                 : emitter_.Carry(slot->Step);
      if (!goesOn) break;
    }
    lock.lock();
    while (carried-- > 0) PopFront();
    if (!goesOn) End();
  }
  if (until && !ended_ && !slots_.empty() && &slots_.front() == until) return;  // the turn stays
  emitting_ = false;
  WakeIfWaited();
}

void Walk::PopFront() {
  if (slots_.front().Step.Kind == StepKind::File) --filesAhead_;
  slots_.pop_front();
  first_.store(slots_.empty() ? nextSequence_ : slots_.front().Sequence, std::memory_order_release);
}

// With the lock held.
void Walk::WakeIfWaited() {
  if (waiting_ == 0) return;
  const bool front = !slots_.empty() && slots_.front().WaitsForTurn;
  // Not for every file listed: once half the room ahead is free again.
  if (front || ended_ || cursor_.empty() || filesAhead_ <= maxFilesAhead_ / 2) wake_.notify_all();
}

// With the lock held: the run ends here; every thread stops at its next look.
void Walk::End() {
  ended_ = true;
  wake_.notify_all();
}

// The file's own thread: takes the turn when the file is next in line and no
// other thread holds it, carrying out the steps before it first.
bool Walk::TryStream(Slot& slot) {
  Lock lock(mutex_);
  if (ended_ || slot.Dropped || emitting_) return false;
  emitting_ = true;
  EmitHeld(lock, &slot);
  if (!emitting_) return false;  // still held: the slot is first
  switch (emitter_.StartFile(slot.Step)) {
    case StepEmitter::FileStart::List:
      return true;
    case StepEmitter::FileStart::Skip:
      slot.Dropped = true;
      break;
    case StepEmitter::FileStart::EndRun:
      End();
      break;
  }
  emitting_ = false;
  return false;
}

// The file's own thread, between two reads: takes the turn when every step
// before the file is done, waiting for a thread that carries them out, so
// that a long file is listed as it is read.
bool Walk::StreamIfReached(Slot& slot) {
  for (;;) {
    if (TryStream(slot)) return true;
    Lock lock(mutex_);
    if (ended_ || slot.Dropped || !emitting_ || !DoneBefore(slot)) return false;
    WaitForTurn(slot, lock);
  }
}

// The file's own thread, holding all the findings it may: waits for the
// file's turn.
bool Walk::WaitToStream(Slot& slot) {
  for (;;) {
    if (TryStream(slot)) return true;
    Lock lock(mutex_);
    if (ended_ || slot.Dropped) return false;
    if (emitting_ || slots_.empty() || &slots_.front() != &slot) WaitForTurn(slot, lock);
  }
}

// With the lock held: whether every step before the slot is done.
bool Walk::DoneBefore(const Slot& slot) const {
  for (const Slot& before : slots_) {
    if (&before == &slot) return true;
    if (!before.Done.load(std::memory_order_acquire)) return false;
  }
  return false;
}

// With the lock held: until the turn is let go or the run ends.
void Walk::WaitForTurn(Slot& slot, Lock& lock) {
  slot.WaitsForTurn = true;
  ++waiting_;
  wake_.wait(lock);
  --waiting_;
  slot.WaitsForTurn = false;
}

}  // namespace

void WalkInOrder(RunContext& run, const FolderRules& rules, std::shared_ptr<FolderNode> top, unsigned threads) {
  if (run.Options.IgnoreCase) run.Terms.UpperCaseAll();  // before any thread reads them
  Walk(run, rules, std::move(top), std::max(threads, 1u)).Run();
}

}  // namespace trovask
