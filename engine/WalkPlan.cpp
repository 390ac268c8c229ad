#include "engine/WalkPlan.h"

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

bool HasFileToScan(FileSystem& files, const Text& pattern) {
  auto search = files.FindEntries(pattern);
  while (auto entry = search->Next()) {
    if (IsFileToScan(*entry)) return true;
  }
  return false;
}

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
      folder_(std::make_shared<const FolderPaths>(top)) {}

bool WalkPlan::Next(PlanStep& step) {
  if (steps_.empty() && !PlanSome(nullptr)) return false;
  step = std::move(steps_.front());
  steps_.pop_front();
  return true;
}

void WalkPlan::PlanAhead(ReadAhead& ahead) {
  while (steps_.size() < MostStepsAhead && ahead.HasRoom() && PlanSome(&ahead)) {
  }
}

void WalkPlan::Add(StepKind kind, ReadAhead* ahead, Text name) {
  PlanStep step{kind, folder_, std::move(name), nullptr};
  if (kind == StepKind::File && ahead) step.Task = ahead->Submit(folder_->Real + step.Name);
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
        phase_ = HasFileToScan(files_, folder_->Real + walkMask_) ? Phase::StartScan : Phase::ListEntries;
        break;
      case Phase::StartScan:
        Add(StepKind::StartScan, ahead);
        phase_ = Phase::OpenScan;
        break;
      case Phase::OpenScan:
        scan_ = files_.FindEntries(folder_->Real + fileMask_);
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
        levels_.push_back({folder_, files_.FindEntries(folder_->Real + u"*.*")});
        phase_ = Phase::WalkEntries;
        break;
      case Phase::WalkEntries:
        WalkEntry();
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
  if (IsFolderToEnter(*entry)) {
    folder_ = Subfolder(*levels_.back().Folder, entry->Name, separator_);
    phase_ = Phase::EnterFolder;
  }
}

}  // namespace trovask
