// Worker threads that read and search files ahead of the walk. The engine's
// own thread walks, submits each file it will come to in walk order, and
// later takes each file's findings in that same order; the workers only
// read, search and hand back. Nothing they find reaches the listing unless
// the engine's thread takes it, so work beyond a Stop or a Cancel is dropped.
//
// Read-ahead is bounded twice: at most MaxInFlight files submitted and not
// yet released, and at most TaskByteCap bytes of found lines held per file
// (a worker waits for the engine's thread to take them before it reads on).
//
// The engine's thread searches too, so that it seldom sleeps while a worker
// finishes the file it waits for (each such wake costs the system more than
// a small file's search): it lists a file that no worker has begun itself
// (ClaimUnstarted), and while it waits it searches a later small file for
// the workers. Whether it searches such a file is decided once, by the
// file's size when it opens it (MostHelpedSize): a larger file goes to the
// workers open and unread, so every file is opened once and read once.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/FileSystem.h"
#include "engine/Text.h"

namespace trovask {

enum class FoundKind : std::uint8_t { Match, Context, ContextBreak };

// One matching or context piece, or a break between groups, as a worker
// found it: its bytes lie in the batch.
struct FoundPiece {
  std::size_t Offset = 0;  // into FoundBatch::Bytes
  std::size_t Length = 0;  // the bytes before the piece's first zero byte, its LF included
  std::int64_t LineNumber = 0;
  std::int64_t Longest = 0;  // the file's longest line up to and with this piece
  FoundKind Kind = FoundKind::Match;
};

struct FoundBatch {
  std::vector<FoundPiece> Pieces;
  std::string Bytes;
};

// How reading a file ended, as the engine's thread reports it.
struct FileOutcome {
  bool OpenFailed = false;
  bool ReadFailed = false;
  bool CloseFailed = false;
  bool Cut = false;  // read only up to UnsizedReadLimit
  bool EndedEarly = false;  // the search ended before the file's end (a Stop)
  int Error = 0;  // the system's reason for the failure (errno), 0 when none is known
  std::int64_t Longest = 0;  // the file's longest line, as far as it was read
};

// Where a worker's search puts what it finds.
class FoundPieces {
 public:
  virtual ~FoundPieces() = default;
  // False: the file is no longer wanted; the search ends.
  virtual bool Add(FoundKind kind, const unsigned char* bytes, std::size_t length, std::int64_t lineNumber,
                   std::int64_t longest) = 0;
  // Between two reads of the file: hands what was found so far to the engine's thread.
  virtual bool BetweenReads() = 0;
};

// What a worker does with one file; each worker has its own.
class FileJob {
 public:
  virtual ~FileJob() = default;
  // Opens the file; nullptr when it cannot be opened, and the outcome says why.
  virtual std::unique_ptr<FileReader> Open(const Text& path, FileOutcome& outcome) = 0;
  // Reads and searches the opened file, handing what it finds over, and closes it.
  virtual FileOutcome Search(FileReader& file, FoundPieces& found) = 0;
};

class FileTask;

class ReadAhead {
 public:
  using JobFactory = std::function<std::unique_ptr<FileJob>()>;
  // Whether the run is to stop; called on every thread, also while the
  // engine's thread waits, so that a Stop ends every search at its next read.
  using StopCheck = std::function<bool()>;

  // workers >= 1; the threads start with the first submitted file.
  ReadAhead(unsigned workers, JobFactory makeJob, StopCheck stopAsked = {});
  ~ReadAhead();  // stops every worker at its next read and waits for it
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The engine's thread, planning: whether another file may be submitted.
  bool HasRoom() const;
  std::shared_ptr<FileTask> Submit(Text path);

  // The engine's thread, consuming, in submission order: waits for the next
  // batch of the file's pieces; false when there are no more, and then the
  // outcome is known, or when the run is to stop (the caller then asks the
  // StopCheck). Throws what the file's search threw.
  bool NextBatch(FileTask& task, FoundBatch& batch);
  // The engine's thread: true when no worker has begun the file; it is then
  // the caller's to search, and to Release when done. opened: the file, when
  // the engine's thread has opened it already.
  bool ClaimUnstarted(FileTask& task, std::unique_ptr<FileReader>& opened);
  FileOutcome Outcome(FileTask& task);
  // Whether the file's search has ended (NextBatch then gives false for it).
  bool Finished(FileTask& task);
  // The file is done with (taken whole, or no longer wanted): its worker
  // stops at its next read and what it holds is freed.
  void Release(FileTask& task);

  // The largest file, by its size when opened, that the engine's thread
  // searches for the workers while it waits: one read block, so that it
  // soon lists again, and what it finds, held until it takes it, stays small.
  // A file of size 0 (empty, or of unknown size) is left to the workers.
  static constexpr std::uint64_t MostHelpedSize = 256 * 1024;

  std::size_t MaxInFlight() const { return maxInFlight_; }
  std::size_t TaskByteCap() const { return taskByteCap_; }
  // How many threads search in a run asked for `requested` (0: one per
  // core), the engine's own among them, at most MostSearchThreads: a run of
  // N has N - 1 workers.
  static unsigned ThreadCount(unsigned requested);

 private:
  class Worker;
  void Start();
  void Work();
  std::shared_ptr<FileTask> TakeTask();
  std::shared_ptr<FileTask> ClaimHelpable();  // with the mutex held
  void Help(const std::shared_ptr<FileTask>& task);
  void GiveBack(const std::shared_ptr<FileTask>& task, std::unique_ptr<FileReader> file);
  bool StopAsked() const { return stopAsked_ && stopAsked_(); }

  const unsigned workers_;
  JobFactory makeJob_;
  StopCheck stopAsked_;
  std::unique_ptr<FileJob> helperJob_;  // the engine's thread's own, made when it first helps
  std::size_t maxInFlight_;
  std::size_t taskByteCap_;

  mutable std::mutex mutex_;
  std::condition_variable taskReady_;     // a task was submitted, or stopping
  std::condition_variable foundReady_;    // a worker handed something back
  std::condition_variable batchTaken_;    // the engine's thread took or dropped something
  std::deque<std::shared_ptr<FileTask>> waiting_;  // submitted, not yet taken by a worker
  std::size_t inFlight_ = 0;
  std::uint64_t submitted_ = 0;
  std::atomic<bool> stopping_{false};
  std::vector<std::thread> threads_;

  friend class FileTaskFound;
};

}  // namespace trovask
