// What the engine's thread does for one search, as a list of steps in the
// order of the walk. Steps are planned ahead of the listing, so that files
// can be read ahead, and carried out in order (see WalkFolder, ScanFolder):
// planning only lists folders, and every outcome that can end a scan or the
// walk (a file error, Stop, Cancel, a failed listing) is decided when its
// step is carried out. The plan holds every rule for what is scanned and
// what is entered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "engine/FilePatterns.h"
#include "engine/FileSystem.h"
#include "engine/ReadAhead.h"

namespace trovask {

// One folder's path, each form ending with the separator. The shown path is
// upper-cased (a-z) by the walk, but names are case-sensitive here, so files
// are reached through the real one. Both always have the same length.
struct FolderPaths {
  Text Shown;
  Text Real;
};

enum class StepKind : std::uint8_t {
  EnterFolder,  // the walk shows a folder
  StartScan,    // a folder's scan begins (PumpEvents; without subfolders, the folder is shown)
  NoFileFound,  // the scan's mask matches nothing
  File,         // a file to read and list
  EndScan,      // the scan's end: a file error or a failed listing skips to here
  AfterScan,    // the walk after a folder's scan: a failed listing ends it
  WalkEntry,    // an entry of a folder's listing: PumpEvents, then Stop or a failed listing end the walk
};

struct PlanStep {
  StepKind Kind = StepKind::EndScan;
  std::shared_ptr<const FolderPaths> Folder;  // every step but WalkEntry
  Text Name;                                  // File: the entry's name
  std::shared_ptr<FileTask> Task;             // File, when it is read ahead
  bool StandardInput = false;                 // File: read from standard input, never ahead
  bool AwaitsTask = false;  // File: planned beyond the read-ahead's room, submitted once there is room
};

class WalkPlan {
 public:
  // A walk of `top` and the folders below it, scanning with `fileMask` (upper-cased)
  // where the walk's `walkMask` matches a file to scan; or (walk false) the
  // scan of `top` alone.
  WalkPlan(FileSystem& files, const FolderPaths& top, const Text& walkMask, const Text& fileMask,
           bool walk, bool ignoreAt, char16_t separator);
  // The scan of one named file in `folder` (standardInput: the file is the
  // program's standard input, shown by that name).
  static WalkPlan OneFile(FileSystem& files, const FolderPaths& folder, Text name, bool standardInput);

  // The next step, planned now if none is waiting; false when the plan is done.
  bool Next(PlanStep& step);
  // Plans ahead while the read-ahead has room for more files, submitting
  // each file planned in walk order; while the file system asks for hints
  // ahead (a cold page cache), plans up to that many files further, which
  // are announced at once and submitted as room comes. Stops early after a
  // bounded number of steps.
  void PlanAhead(ReadAhead& ahead);

 private:
  enum class Phase {
    EnterFolder, CheckFiles, StartScan, OpenScan, ScanEntries, AfterScan, ListEntries, WalkEntries,
    OneFile, Done
  };
  struct Level {
    std::shared_ptr<const FolderPaths> Folder;
    std::unique_ptr<DirectorySearch> Entries;
  };

  bool PlanSome(ReadAhead* ahead);  // adds at least one step unless the plan is done
  void Add(StepKind kind, ReadAhead* ahead, Text name = Text());
  void ScanEntry(const DirEntry& entry, ReadAhead* ahead);
  void WalkEntry();
  void SubmitAwaiting(ReadAhead& ahead);
  bool WillEnter(const DirEntry& entry) const;
  void AnnounceSubfolders();
  std::unique_ptr<DirectorySearch> FindToScan(const Text& mask, bool selectedOnly);

  FileSystem& files_;
  const Text walkMask_;
  const Text fileMask_;
  const bool walk_;
  const bool ignoreAt_;
  const char16_t separator_;
  // A File Name Only text of several patterns; unset for a single mask.
  std::optional<FilePatterns> patterns_;
  Text oneFile_;  // OneFile: the file's name
  bool standardInput_ = false;
  Phase phase_;
  std::shared_ptr<const FolderPaths> folder_;  // the folder being entered or scanned
  std::unique_ptr<DirectorySearch> scan_;
  std::vector<Level> levels_;
  std::deque<PlanStep> steps_;
  std::size_t taken_ = 0;         // steps taken by Next so far
  std::size_t nextToSubmit_ = 0;  // while files await: no step before this one (counted from the plan's start) does
  std::size_t awaiting_ = 0;      // file steps planned that await a task
};

}  // namespace trovask
