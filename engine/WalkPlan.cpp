#include "engine/WalkPlan.h"

#include <algorithm>

namespace trovask {

namespace {

// So many steps at most are planned ahead of the listing, whatever the
// read-ahead's room: a tree of many empty folders holds no file to read.
constexpr std::size_t MostStepsAhead = 4096;

// Files to scan: every entry but a plain (neither hidden nor system) folder.
bool IsFileToScan(const DirEntry& e) { return !e.IsDirectory || e.Hidden || e.System; }

// Entries to walk: every entry but a hidden or system file.
bool IsEntryToWalk(const DirEntry& e) { return e.IsDirectory || !(e.Hidden || e.System); }

// Folders whose names begin with a dot, and the one named exactly "RECYCLED",
// are never entered. Links to folders are not followed, so no link can loop;
// nor are the kernel's file systems, whose trees describe the running system.
bool IsFolderToEnter(const DirEntry& e) {
  return e.IsDirectory && !e.IsLink && !e.KernelMount && !e.Name.empty() && e.Name[0] != u'.' &&
         e.Name != u"RECYCLED";
}

bool HasFileToScan(DirectorySearch& search) {
  while (auto entry = search.Next()) {
    if (IsFileToScan(*entry)) return true;
  }
  return false;
}

// The entries of a folder's whole listing that a list of patterns keeps.
class PatternSearch : public DirectorySearch {
 public:
  PatternSearch(std::unique_ptr<DirectorySearch> all, const FilePatterns& patterns, bool selectedOnly)
      : all_(std::move(all)), patterns_(patterns), selectedOnly_(selectedOnly) {}
  std::optional<DirEntry> Next() override {
    while (auto entry = all_->Next()) {
      if (selectedOnly_ ? patterns_.Selects(entry->Name) : patterns_.Includes(entry->Name)) return entry;
    }
    return std::nullopt;
  }

 private:
  std::unique_ptr<DirectorySearch> all_;
  const FilePatterns& patterns_;
  const bool selectedOnly_;
};

std::shared_ptr<const FolderPaths> Subfolder(const FolderPaths& parent, const Text& name,
                                             char16_t separator) {
  FolderPaths child{parent.Shown + UpperCasedAZ(name), parent.Real + name};
  child.Shown += separator;
  child.Real += separator;
  return std::make_shared<const FolderPaths>(std::move(child));
}

}  // namespace

WalkPlan::WalkPlan(FileSystem& files, const FolderPaths& top, const Text& walkMask,
                   const Text& fileMask, bool walk, bool ignoreAt, char16_t separator)
    : files_(files),
      walkMask_(walkMask),
      fileMask_(fileMask),
      walk_(walk),
      ignoreAt_(ignoreAt),
      separator_(separator),
      phase_(walk ? Phase::EnterFolder : Phase::StartScan),
      folder_(std::make_shared<const FolderPaths>(top)) {
  if (IsPatternList(fileMask)) patterns_ = SplitFilePatterns(fileMask);
}

WalkPlan WalkPlan::OneFile(FileSystem& files, const FolderPaths& folder, Text name, bool standardInput) {
  WalkPlan plan(files, folder, Text(), Text(), false, false, files.Style().Separator);
  plan.oneFile_ = std::move(name);
  plan.standardInput_ = standardInput;
  plan.phase_ = Phase::OneFile;
  return plan;
}

// A folder's entries that the mask matches; with a list of patterns, those
// that an including pattern matches (selectedOnly: and no "!" pattern).
std::unique_ptr<DirectorySearch> WalkPlan::FindToScan(const Text& mask, bool selectedOnly) {
  if (!patterns_) return files_.FindEntries(folder_->Real + mask);
  return std::make_unique<PatternSearch>(files_.FindEntries(folder_->Real + u"*.*"), *patterns_, selectedOnly);
}

bool WalkPlan::Next(PlanStep& step) {
  if (steps_.empty() && !PlanSome(nullptr)) return false;
  step = std::move(steps_.front());
  steps_.pop_front();
  ++taken_;
  // Taken before it was submitted: the engine's thread reads it itself.
  if (step.AwaitsTask) --awaiting_;
  return true;
}

void WalkPlan::PlanAhead(ReadAhead& ahead) {
  SubmitAwaiting(ahead);
  const auto wanted = [&] { return (awaiting_ == 0 && ahead.HasRoom()) || awaiting_ < files_.HintsAhead(); };
  while (steps_.size() < MostStepsAhead && wanted() && PlanSome(&ahead)) {
  }
}

// Submits the files that await a task, in walk order, while there is room.
void WalkPlan::SubmitAwaiting(ReadAhead& ahead) {
  nextToSubmit_ = std::max(nextToSubmit_, taken_);  // steps taken meanwhile wait no more
  while (awaiting_ > 0 && ahead.HasRoom()) {
    PlanStep& step = steps_[nextToSubmit_++ - taken_];
    if (!step.AwaitsTask) continue;
    step.AwaitsTask = false;
    --awaiting_;
    step.Task = ahead.Submit(step.Folder->Real + step.Name);
  }
}

void WalkPlan::Add(StepKind kind, ReadAhead* ahead, Text name) {
  PlanStep step{kind, folder_, std::move(name), nullptr, kind == StepKind::File && standardInput_};
  if (kind == StepKind::File && ahead && !step.StandardInput) {
    Text path = folder_->Real + step.Name;
    files_.WillOpen(path);
    if (awaiting_ == 0 && ahead->HasRoom()) {
      step.Task = ahead->Submit(std::move(path));
    } else {
      if (awaiting_++ == 0) nextToSubmit_ = taken_ + steps_.size();  // this step, once added
      step.AwaitsTask = true;
    }
  }
  steps_.push_back(std::move(step));
}

// The order of the scan's rules for one entry of its folder.
void WalkPlan::ScanEntry(const DirEntry& entry, ReadAhead* ahead) {
  // The recycle bin is passed over: neither searched nor entered.
  if (entry.Name == u"RECYCLED") return;
  if (ignoreAt_ && folder_->Shown.find(u'@') != Text::npos) {  // ends the scan, silently
    Add(StepKind::EndScan, ahead);
    scan_.reset();
    phase_ = Phase::AfterScan;
    return;
  }
  if (entry.IsDirectory) return;
  if (patterns_ && patterns_->Excludes(entry.Name)) return;  // the scan's listing holds included names only
  Add(StepKind::File, ahead, entry.Name);
}

// Plans until at least one step is added; false when the plan is done.
bool WalkPlan::PlanSome(ReadAhead* ahead) {
  const std::size_t before = steps_.size();
  while (steps_.size() == before) {
    switch (phase_) {
      case Phase::Done:
        return false;
      case Phase::EnterFolder:
        Add(StepKind::EnterFolder, ahead);
        phase_ = Phase::CheckFiles;
        break;
      case Phase::CheckFiles:
        phase_ = HasFileToScan(*FindToScan(walkMask_, true)) ? Phase::StartScan : Phase::ListEntries;
        break;
      case Phase::StartScan:
        Add(StepKind::StartScan, ahead);
        phase_ = Phase::OpenScan;
        break;
      case Phase::OpenScan:
        scan_ = FindToScan(fileMask_, false);
        if (auto first = scan_->Next()) {
          phase_ = Phase::ScanEntries;
          ScanEntry(*first, ahead);
        } else {
          Add(StepKind::NoFileFound, ahead);
          Add(StepKind::EndScan, ahead);
          scan_.reset();
          phase_ = Phase::AfterScan;
        }
        break;
      case Phase::ScanEntries:
        if (auto entry = scan_->Next()) {
          ScanEntry(*entry, ahead);
        } else {
          Add(StepKind::EndScan, ahead);
          scan_.reset();
          phase_ = Phase::AfterScan;
        }
        break;
      case Phase::AfterScan:
        if (!walk_) {
          phase_ = Phase::Done;
          break;
        }
        Add(StepKind::AfterScan, ahead);
        phase_ = Phase::ListEntries;
        break;
      case Phase::ListEntries:
        if (files_.HintsAhead() > 0) AnnounceSubfolders();
        levels_.push_back({folder_, files_.FindEntries(folder_->Real + u"*.*")});
        phase_ = Phase::WalkEntries;
        break;
      case Phase::WalkEntries:
        WalkEntry();
        break;
      case Phase::OneFile:
        Add(StepKind::StartScan, ahead);
        Add(StepKind::File, ahead, oneFile_);
        Add(StepKind::EndScan, ahead);
        phase_ = Phase::Done;
        break;
    }
  }
  return true;
}

// The next entry of the innermost folder's listing: a step before it is
// looked at, and a folder to enter becomes the folder being planned.
void WalkPlan::WalkEntry() {
  if (levels_.empty()) {
    phase_ = Phase::Done;
    return;
  }
  auto entry = levels_.back().Entries->Next();
  if (!entry) {
    levels_.pop_back();
    return;
  }
  if (!IsEntryToWalk(*entry)) return;
  Add(StepKind::WalkEntry, nullptr);
  if (WillEnter(*entry)) {
    folder_ = Subfolder(*levels_.back().Folder, entry->Name, separator_);
    phase_ = Phase::EnterFolder;
  }
}

bool WalkPlan::WillEnter(const DirEntry& entry) const {
  return IsEntryToWalk(entry) && IsFolderToEnter(entry) && !(patterns_ && patterns_->ExcludesFolder(entry.Name));
}

// Tells the file system which folders the walk will enter from here, so
// that their listings can be read ahead.
void WalkPlan::AnnounceSubfolders() {
  const auto entries = files_.FindEntries(folder_->Real + u"*.*");
  while (auto entry = entries->Next()) {
    if (WillEnter(*entry)) files_.WillList(folder_->Real + entry->Name + separator_);
  }
}

}  // namespace trovask
