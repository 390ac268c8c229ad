#include "engine/walk/OrderedWalk.h"

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/walk/FileSearcher.h"
#include "engine/threads/SpinLock.h"
#include "engine/walk/StepEmitter.h"

namespace trovask {

namespace {

constexpr std::size_t FilesAheadPerThread = 64;
constexpr std::size_t LeastFilesAhead = 256;
constexpr std::size_t FilesPerTake = 4;          // consecutive files of a folder taken at once
constexpr std::size_t FilesPerTakeAhead = 16;    // files taken ahead of the walk at once
constexpr std::size_t StepsPerTurn = 64;         // carried out between two looks at the queue
constexpr std::uint64_t NearTurnSteps = 4;
constexpr unsigned SpinsBeforeSleep = 2000;  // some tens of microseconds
constexpr std::size_t MostStepsWaiting = 8192;   // a tree of many empty folders holds no file to search
constexpr std::size_t MostFoldersAhead = 4096;   // listed before the walk reaches them
constexpr std::size_t MostFilesListedAhead = 65536;  // in those folders, not yet handed out
constexpr std::size_t HeldBytesBudget = 16 * 1024 * 1024;  // findings held, all files together
constexpr std::size_t MostHeldPerFile = 256 * 1024;        // more than one piece of 100000 bytes
// A file's findings are counted in the walk's total each time they have grown
// this much (and when they are listed), not at every piece: the total is
// shared by every thread.
constexpr std::size_t HeldCountedEvery = 16 * 1024;

// One step of the walk in walk order, until it is carried out.
struct Slot {
  Slot(PlanStep step, std::uint64_t sequence) : Step(std::move(step)), Sequence(sequence) {
    if (Step.Job) Step.Job->Sequence.store(sequence, std::memory_order_release);
  }
  bool Done() const { return !Step.Job || Step.Job->IsDone(); }
  PlanStep Step;
  const std::uint64_t Sequence;  // its place in walk order
};

class Walk;

std::size_t FilesOf(const FolderNode& folder) {
  return static_cast<std::size_t>(std::count_if(folder.Steps.begin(), folder.Steps.end(),
                                                [](const PlanStep& step) { return step.Job != nullptr; }));
}

// Gives the calling thread a descriptor table of its own, a copy of the
// process's: every open and close of a shared table takes one lock, which
// many threads opening small files wait on longer than they read. Only for
// the walk's own threads, which open and close every file they search and
// end with the walk: the caller's thread keeps the process's table.
// ThreadSanitizer keeps one descriptor table for the process, and would take
// the same number in two tables for one descriptor used by two threads.
void OwnDescriptorTable() {
#if defined(__linux__) && !defined(__SANITIZE_THREAD__)
  static_cast<void>(::unshare(CLONE_FILES));  // if refused, the thread shares the table
#endif
}

// One searching thread's file: what it finds goes to the file's job, or
// straight to the listing once it is the file's turn.
class JobSearch : public MatchListener {
 public:
  JobSearch(Walk& walk, FileJob& job, const std::int64_t& longest) : walk_(walk), job_(job), longest_(longest) {}

  bool OnMatch(const unsigned char* line, std::size_t length, std::int64_t lineNumber) override {
    return Found(FoundKind::Match, line, length, lineNumber);
  }
  bool OnContext(const unsigned char* line, std::size_t length, std::int64_t lineNumber) override {
    return Found(FoundKind::Context, line, length, lineNumber);
  }
  bool OnContextBreak() override { return Found(FoundKind::ContextBreak, nullptr, 0, 0); }
  bool OnUndecided(std::int64_t lineNumber) override { return Found(FoundKind::Undecided, nullptr, 0, lineNumber); }
  bool BetweenReads() override;
  bool Streaming() const { return streaming_; }
  // Lists the file as it is read from now on, if it is its turn.
  void StreamIfFirst();

 private:
  bool Found(FoundKind kind, const unsigned char* bytes, std::size_t length, std::int64_t lineNumber);
  void StreamHeld();

  Walk& walk_;
  FileJob& job_;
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
        // One thread lists each file as it reads it, as it always has.
        filesPerTake_(threads == 1 ? 1 : FilesPerTake) {
    if (top->Listing == FolderNode::State::Listed) {
      ++listed_;
      filesListed_ += FilesOf(*top);
    }
    cursor_.push_back({std::move(top), 0});
  }

  void Run() {
    std::vector<std::thread> others;
    others.reserve(threads_ - 1);
    try {
      for (unsigned i = 1; i < threads_; ++i)
        others.emplace_back([this] {
          OwnDescriptorTable();
          Work();
        });
    } catch (const std::system_error&) {
      // No more threads to be had: the search goes on with those it has.
    }
    Work();
    for (std::thread& thread : others) thread.join();
    if (failure_) std::rethrow_exception(failure_);
  }

  // For JobSearch, on the file's own thread.
  bool Abandoned() const {
    return ended_.load(std::memory_order_relaxed) || run_.Sink.StopAsked();
  }
  bool IsFirst(const FileJob& job) const {
    return first_.load(std::memory_order_acquire) == job.Sequence.load(std::memory_order_acquire);
  }
  // Whether so few steps come before the file that its turn may come soon:
  // only then does its thread take the lock between reads.
  bool NearTurn(const FileJob& job) const {
    const std::uint64_t sequence = job.Sequence.load(std::memory_order_acquire);
    return sequence != FileJob::Unplaced && sequence - first_.load(std::memory_order_acquire) <= NearTurnSteps;
  }
  // The file's findings grew: counted in the total held by every file not
  // yet listed once they have grown HeldCountedEvery bytes since last counted.
  void Hold(FileJob& job) {
    const std::size_t grown = job.Found.Held() - job.HeldCounted;
    if (grown < HeldCountedEvery) return;
    held_.fetch_add(grown, std::memory_order_relaxed);
    job.HeldCounted += grown;
  }
  // The file's findings are listed: their memory goes at once, whatever
  // still holds the job (the queue of files to search ahead may).
  void Forget(FileJob& job) {
    held_.fetch_sub(job.HeldCounted, std::memory_order_relaxed);
    job.HeldCounted = 0;
    job.Found = FileFindings();
  }
  bool OverBudget() const { return held_.load(std::memory_order_relaxed) > HeldBytesBudget; }
  bool TryStream(FileJob& job);
  bool StreamWhenTurn(FileJob& job, bool mustWait);
  FileLister& Lister() { return emitter_.Lister(); }

 private:
  struct Place {
    std::shared_ptr<FolderNode> Node;
    std::size_t Next;  // the next of its steps to hand out
  };
  enum class Task { Files, List, Emit, Wait, Finished };
  using Lock = std::unique_lock<SpinLock>;

  void Work();
  void WorkOn(FileSearcher& searcher, std::int64_t& longest);
  Task NextTask(std::vector<FileJob*>& files, std::shared_ptr<FolderNode>& node);
  bool TakeFiles(Place& place, std::vector<FileJob*>& files);
  bool TakeAhead(std::vector<FileJob*>& files);
  void Push(PlanStep step);
  bool ListAheadTask(std::shared_ptr<FolderNode>& node);
  bool MayListAhead() const {
    return listed_ < cursor_.size() + MostFoldersAhead && filesListed_ < MostFilesListedAhead;
  }
  void List(const std::shared_ptr<FolderNode>& node, Lock& lock);
  void Announce(const std::vector<PlanStep>& steps);
  // Whether the file system takes hints and reading early pays (a cold page cache).
  bool ReadingAheadPays() const { return run_.Hints && run_.Hints->HintsAhead() > 0; }
  void Search(FileSearcher& searcher, std::int64_t& longest, FileJob& job);
  bool EmitReady() const { return !emitting_ && !slots_.empty() && slots_.front().Done(); }
  bool DoneBefore(const FileJob& job) const;
  void WaitForTurn(FileJob& job, Lock& lock);
  void Emit(Lock& lock);
  void EmitHeld(Lock& lock, const FileJob* until);
  bool IsFront(const FileJob* job) const { return !slots_.empty() && slots_.front().Step.Job.get() == job; }
  void PopFront(std::vector<PlanStep>& done);
  void ReleaseTurn();
  void End();
  void WakeIfWaited();
  void WakeOne();
  bool SpinForChange(Lock& lock);
  void Changed();
  bool HasWork() const;

  RunContext& run_;
  const FolderRules& rules_;
  StepEmitter emitter_;  // used by the thread that holds the turn
  const unsigned threads_;
  const std::size_t maxFilesAhead_;
  const std::size_t filesPerTake_;

  SpinLock mutex_;
  std::condition_variable_any wake_;
  // Raised whenever a waiting thread might find work: it spins a while on
  // it before it sleeps.
  std::atomic<std::uint64_t> changes_{0};
  // Guarded by mutex_.
  std::vector<Place> cursor_;  // where the walk hands out its next step, innermost last
  std::deque<Slot> slots_;     // handed out and not yet carried out, in walk order
  std::uint64_t nextSequence_ = 0;
  std::vector<std::weak_ptr<FolderNode>> toList_;  // folders to list ahead, the walk's next last
  std::deque<std::shared_ptr<FileJob>> toSearch_;  // files of listed folders, in listing order
  std::size_t filesAhead_ = 0;   // files handed out in walk order and not yet listed
  std::size_t searchedAhead_ = 0;  // files taken ahead of the walk and not yet listed
  std::size_t listed_ = 0;     // folders listed and not yet left by the walk
  std::size_t filesListed_ = 0;  // files of listed folders not yet handed out in walk order
  bool emitting_ = false;      // a thread carries out steps: it holds the turn
  std::size_t waiting_ = 0;    // threads waiting on wake_
  std::exception_ptr failure_;
  // Written under mutex_, read without it.
  std::atomic<bool> ended_{false};
  std::atomic<std::uint64_t> first_{0};  // the sequence of the step whose turn is next
  std::atomic<std::size_t> held_{0};     // see Hold
};

bool JobSearch::Found(FoundKind kind, const unsigned char* bytes, std::size_t length, std::int64_t lineNumber) {
  if (streaming_) {
    if (listedOn_) listedOn_ = walk_.Lister().List(kind, bytes, length, lineNumber, longest_);
    return listedOn_;
  }
  if (walk_.Abandoned()) return false;
  job_.Found.Add(kind, bytes, length, lineNumber, longest_);
  walk_.Hold(job_);
  if (job_.Found.Held() < MostHeldPerFile && !walk_.OverBudget()) return true;
  // Not reached by the walk yet: the file cannot wait for its turn, which
  // may need this thread (no file is taken ahead while the findings held
  // are over their budget).
  if (job_.Sequence.load(std::memory_order_acquire) == FileJob::Unplaced) return true;
  if (!walk_.StreamWhenTurn(job_, true)) return false;
  StreamHeld();
  return listedOn_;
}

bool JobSearch::BetweenReads() {
  if (!streaming_) {
    if (walk_.Abandoned()) return false;
    if (!walk_.NearTurn(job_) || !walk_.StreamWhenTurn(job_, false)) return true;
    StreamHeld();
    if (!listedOn_) return false;
  }
  return walk_.Lister().BetweenReads();
}

void JobSearch::StreamIfFirst() {
  if (!streaming_ && walk_.IsFirst(job_) && walk_.TryStream(job_)) StreamHeld();
}

void JobSearch::StreamHeld() {
  streaming_ = true;
  listedOn_ = walk_.Lister().ListAll(job_.Found);
  walk_.Forget(job_);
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
  std::vector<FileJob*> files;
  Lock lock(mutex_);
  for (;;) {
    files.clear();
    std::shared_ptr<FolderNode> node;
    const Task task = NextTask(files, node);
    if ((task == Task::Files || task == Task::List) && HasWork()) WakeOne();  // one waiting thread wakes the next

    switch (task) {
      case Task::Finished:
        // The last wake-up may have gone to one waiting thread only, while
        // the walk still held its top folder; the others would wait for ever.
        if (waiting_ > 0) wake_.notify_all();
        return;
      case Task::Files:  // in walk order, or ahead of it
        lock.unlock();
        for (FileJob* job : files) Search(searcher, longest, *job);
        lock.lock();
        break;
      case Task::List:
        List(node, lock);
        break;
      case Task::Emit:
        Emit(lock);
        break;
      case Task::Wait:
        if (SpinForChange(lock)) break;
        ++waiting_;
        wake_.wait(lock);
        --waiting_;
        break;
    }
  }
}

// With the lock held: lets it go and spins a while for a change, which is
// then looked at; false when none came.
bool Walk::SpinForChange(Lock& lock) {
  const std::uint64_t seen = changes_.load(std::memory_order_acquire);
  lock.unlock();
  bool changed = false;
  for (unsigned spin = 0; spin < SpinsBeforeSleep && !changed; ++spin) {
    SpinPause();
    changed = changes_.load(std::memory_order_acquire) != seen || ended_.load(std::memory_order_relaxed);
  }
  lock.lock();
  return changed || changes_.load(std::memory_order_acquire) != seen || ended_;
}

void Walk::Changed() { changes_.fetch_add(1, std::memory_order_release); }

// With the lock held, in this order: the steps whose turn has come, a folder
// to list ahead of the walk, the walk's next files, a file to search ahead
// of the walk.
Walk::Task Walk::NextTask(std::vector<FileJob*>& files, std::shared_ptr<FolderNode>& node) {
  while (!ended_) {
    // Steps whose turn has come go first: the walk's end, or a Stop, may lie there.
    if (EmitReady()) return Task::Emit;
    if (cursor_.empty()) return slots_.empty() && !emitting_ ? Task::Finished : Task::Wait;
    // Folders are listed ahead of the walk, so that it seldom waits for one.
    if (ListAheadTask(node)) return Task::List;
    Place& place = cursor_.back();
    FolderNode& folder = *place.Node;
    const bool roomInOrder = filesAhead_ < maxFilesAhead_ && slots_.size() < MostStepsWaiting;
    if (!roomInOrder || folder.Listing == FolderNode::State::Listing)
      return TakeAhead(files) ? Task::Files : Task::Wait;
    if (folder.Listing == FolderNode::State::Unlisted) {
      folder.Listing = FolderNode::State::Listing;
      node = place.Node;
      return Task::List;
    }
    if (place.Next < folder.Steps.size() && folder.Steps[place.Next].Kind == StepKind::File) {
      if (TakeFiles(place, files)) return Task::Files;
      continue;  // taken ahead already
    }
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

// With the lock held: places the files that come next in the folder, a few
// at a time, so that the lock is taken less often than once a file, and
// takes those that no thread has taken ahead.
bool Walk::TakeFiles(Place& place, std::vector<FileJob*>& files) {
  std::vector<PlanStep>& steps = place.Node->Steps;
  for (std::size_t placed = 0; placed < filesPerTake_ && filesAhead_ < maxFilesAhead_ && place.Next < steps.size() &&
                               steps[place.Next].Kind == StepKind::File;
       ++placed) {
    FileJob* job = steps[place.Next].Job.get();
    Push(std::move(steps[place.Next++]));
    ++filesAhead_;
    --filesListed_;
    if (job->TryTake()) files.push_back(job);
  }
  return !files.empty();
}

// With the lock held: a few files of listed folders that the walk has not
// reached, while what is held ahead stays within its bounds.
bool Walk::TakeAhead(std::vector<FileJob*>& files) {
  while (files.size() < FilesPerTakeAhead && searchedAhead_ < maxFilesAhead_ && !OverBudget() && !toSearch_.empty()) {
    std::shared_ptr<FileJob> job = std::move(toSearch_.front());
    toSearch_.pop_front();
    if (!job->TryTake()) continue;
    job->Ahead = true;
    ++searchedAhead_;
    files.push_back(job.get());  // its step keeps it
  }
  return !files.empty();
}

// With the lock held: the step is handed out in walk order. While reading
// early pays (a cold page cache), a file is announced to the file system
// then, in walk order, so that the device has more reads in flight than
// there are searching threads.
void Walk::Push(PlanStep step) {
  // Files the index leaves unread are not read ahead either; so, with an index, none is.
  if (step.Job && !run_.Index && ReadingAheadPays()) run_.Hints->WillOpen(step.Job->Folder->Real + step.Job->Name);
  if (slots_.empty()) first_.store(nextSequence_, std::memory_order_release);
  slots_.emplace_back(std::move(step), nextSequence_++);
}

// With the lock held: a folder the walk will enter, to list while there is
// nothing else to do; the walk's next one first.
bool Walk::ListAheadTask(std::shared_ptr<FolderNode>& node) {
  while (!toList_.empty() && MayListAhead()) {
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
  std::vector<PlanStep> steps = PlanFolder(run_.Files, rules_, node->Paths, node->Ignore);
  if (ReadingAheadPays()) Announce(steps);
  lock.lock();
  node->Steps = std::move(steps);
  node->Listing = FolderNode::State::Listed;
  ++listed_;
  filesListed_ += FilesOf(*node);
  // With other threads, its subfolders are listed ahead (the first is the
  // walk's next) and its files searched ahead.
  if (threads_ > 1) {
    for (auto step = node->Steps.rbegin(); step != node->Steps.rend(); ++step)
      if (step->Kind == StepKind::Subfolder) toList_.push_back(step->Child);
    for (const PlanStep& step : node->Steps)
      if (step.Kind == StepKind::File) toSearch_.push_back(step.Job);
  }
  Changed();
  WakeOne();
}

// Without the lock: while reading early pays (a cold page cache), tells the
// file system which folders the walk will list (see Push for the files).
void Walk::Announce(const std::vector<PlanStep>& steps) {
  for (const PlanStep& step : steps) {
    if (step.Kind == StepKind::Subfolder) run_.Hints->WillList(step.Child->Paths->Real);
  }
}

// Without the lock: searches one file, listing it as it reads when its turn
// comes meanwhile.
void Walk::Search(FileSearcher& searcher, std::int64_t& longest, FileJob& job) {
  JobSearch found(*this, job, longest);
  if (threads_ == 1 && !Abandoned()) found.StreamIfFirst();
  FileOutcome outcome;
  if (Abandoned()) {
    outcome.EndedEarly = true;  // no file is opened once the run is to end
  } else if (auto file = searcher.Open(job, outcome)) {
    longest = 0;
    bool ended = false;
    outcome = searcher.Search(*file, found, ended);
    outcome.EndedEarly = ended;
    outcome.Longest = longest;
  }
  if (found.Streaming()) {
    const bool goesOn = emitter_.EndFile(outcome);
    std::vector<PlanStep> done;
    Lock lock(mutex_);
    PopFront(done);
    if (!goesOn) End();
    EmitHeld(lock, nullptr);  // the thread holds the turn: it carries out what is next
    return;
  }
  job.Outcome = outcome;
  job.MarkDone();
  Changed();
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
void Walk::EmitHeld(Lock& lock, const FileJob* until) {
  std::vector<const Slot*> batch;
  std::vector<PlanStep> done;
  while (!ended_) {
    batch.clear();
    for (const Slot& slot : slots_) {
      if ((until && slot.Step.Job.get() == until) || !slot.Done() || batch.size() == StepsPerTurn) break;
      batch.push_back(&slot);
    }
    if (batch.empty()) break;
    lock.unlock();
    std::size_t carried = 0;
    bool goesOn = true;
    for (const Slot* slot : batch) {
      ++carried;
      FileJob* job = slot->Step.Job.get();
      goesOn = job ? emitter_.CarryFile(slot->Step, job->Found, job->Outcome) : emitter_.Carry(slot->Step);
      if (job) Forget(*job);
      if (!goesOn) break;
    }
    lock.lock();
    while (carried-- > 0) PopFront(done);
    if (!goesOn) End();
    if (!done.empty()) {
      lock.unlock();
      done.clear();  // paths, findings and jobs are freed without the lock
      lock.lock();
    }
  }
  if (until && !ended_ && IsFront(until)) return;  // the turn stays
  ReleaseTurn();
}

// With the lock held. A thread that found the turn held waits for this.
void Walk::ReleaseTurn() {
  emitting_ = false;
  Changed();
  WakeIfWaited();
}

// With the lock held: what the step held goes to `done`, to be freed once
// the lock is let go.
void Walk::PopFront(std::vector<PlanStep>& done) {
  if (const FileJob* job = slots_.front().Step.Job.get()) {
    --filesAhead_;
    if (job->Ahead) --searchedAhead_;
  }
  done.push_back(std::move(slots_.front().Step));
  slots_.pop_front();
  Changed();
  first_.store(slots_.empty() ? nextSequence_ : slots_.front().Sequence, std::memory_order_release);
}

// With the lock held: a thread waiting for its turn, or for the end, is
// woken; one waiting for work once half the room ahead is free again (it
// wakes the next, see WorkOn), not for every file listed.
void Walk::WakeIfWaited() {
  if (waiting_ == 0) return;
  if ((!slots_.empty() && slots_.front().Step.Job && slots_.front().Step.Job->WaitsForTurn) || ended_ ||
      cursor_.empty())
    wake_.notify_all();
  else if (filesAhead_ <= maxFilesAhead_ / 2)
    wake_.notify_one();
}

// With the lock held: one waiting thread more.
void Walk::WakeOne() {
  if (waiting_ > 0) wake_.notify_one();
}

// With the lock held: whether a thread that waits could take work now.
bool Walk::HasWork() const {
  if (EmitReady()) return true;
  if (!toList_.empty() && MayListAhead()) return true;
  if (!toSearch_.empty() && searchedAhead_ < maxFilesAhead_) return true;
  return !cursor_.empty() && filesAhead_ < maxFilesAhead_ &&
         cursor_.back().Node->Listing != FolderNode::State::Listing;
}

// With the lock held: the run ends here; every thread stops at its next look.
void Walk::End() {
  ended_ = true;
  Changed();
  wake_.notify_all();
}

// The file's own thread: takes the turn when the file is next in line and no
// other thread holds it, carrying out the steps before it first.
bool Walk::TryStream(FileJob& job) {
  Lock lock(mutex_);
  if (ended_ || emitting_) return false;
  emitting_ = true;
  EmitHeld(lock, &job);
  if (!emitting_) return false;  // still held: the file is first
  const Slot& slot = slots_.front();
  if (emitter_.StartFile(slot.Step)) return true;
  End();
  ReleaseTurn();
  return false;
}

// The file's own thread: takes the turn for the file, waiting for a thread
// that carries out the steps before it. Between two reads (mustWait false)
// it waits only when every step before the file is done, so that a long file
// is listed as it is read; a file holding all the findings it may waits
// until its turn comes.
bool Walk::StreamWhenTurn(FileJob& job, bool mustWait) {
  for (;;) {
    if (TryStream(job)) return true;
    Lock lock(mutex_);
    if (ended_) return false;
    if (!mustWait && (!emitting_ || !DoneBefore(job))) return false;
    if (emitting_ || !IsFront(&job)) WaitForTurn(job, lock);
  }
}

// With the lock held: whether every step before the file is done.
bool Walk::DoneBefore(const FileJob& job) const {
  for (const Slot& before : slots_) {
    if (before.Step.Job.get() == &job) return true;
    if (!before.Done()) return false;
  }
  return false;
}

// With the lock held: until the turn is let go or the run ends.
void Walk::WaitForTurn(FileJob& job, Lock& lock) {
  job.WaitsForTurn = true;
  ++waiting_;
  wake_.wait(lock);
  --waiting_;
  job.WaitsForTurn = false;
}

}  // namespace

void WalkInOrder(RunContext& run, const FolderRules& rules, std::shared_ptr<FolderNode> top, unsigned threads) {
  if (run.Options.IgnoreCase) run.Terms.UpperCaseAll();  // before any thread reads them
  Walk(run, rules, std::move(top), std::max(threads, 1u)).Run();
}

}  // namespace trovask
