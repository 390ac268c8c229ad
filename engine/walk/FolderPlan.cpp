#include "engine/walk/FolderPlan.h"

namespace trovask {

namespace {

// Files to scan: every entry but a plain (neither hidden nor system) folder.
bool IsFileToScan(const DirEntry& e) { return !e.IsDirectory || e.Hidden || e.System; }

// Entries to walk: every entry but a hidden or system file.
bool IsEntryToWalk(const DirEntry& e) { return e.IsDirectory || !(e.Hidden || e.System); }

// Folders whose names begin with a dot, and the one named exactly "RECYCLED",
// are never entered. Links to folders are not followed, so no link can loop;
// nor are the kernel's file systems, whose trees describe the running system.
bool IsFolderToEnter(const DirEntry& e) {
  return e.IsDirectory && !e.IsLink && !e.KernelMount && !e.Name.empty() && e.Name[0] != '.' &&
         e.Name != "RECYCLED";
}

PlanStep MakeStep(StepKind kind, std::shared_ptr<const FolderPath> folder = nullptr) {
  PlanStep step;
  step.Kind = kind;
  step.Folder = std::move(folder);
  return step;
}

std::shared_ptr<const FolderPath> Subfolder(const FolderPath& parent, const std::string& name, char separator) {
  FolderPath child{parent.Real + name};
  child.Real += separator;
  return std::make_shared<const FolderPath>(std::move(child));
}

// Plans one folder from its listing, read once.
class FolderPlanner {
 public:
  FolderPlanner(const FolderRules& rules, const std::shared_ptr<const FolderPath>& folder, FolderListing listing)
      : rules_(rules), folder_(folder), listed_(listing != nullptr),
        listing_(listed_ ? std::move(listing) : std::make_shared<const std::vector<DirEntry>>()) {}

  std::vector<PlanStep> Plan() {
    if (!rules_.Walk) {
      Scan();
      return std::move(steps_);
    }
    Add(StepKind::EnterFolder);
    if (!listed_) steps_.back().PassedOver.Unlistable = 1;
    if (HasFileToScan()) {
      Scan();
      Add(StepKind::AfterScan);
    }
    for (const DirEntry& entry : *listing_) WalkEntry(entry);
    return std::move(steps_);
  }

 private:
  void Add(StepKind kind) { steps_.push_back(MakeStep(kind, folder_)); }

  // The entry as the patterns see it: its folder below the searched one.
  PatternSubject SubjectOf(const DirEntry& entry) const {
    const std::string& real = folder_->Real;
    const std::string_view below = real.size() > rules_.TopLength ? std::string_view(real).substr(rules_.TopLength)
                                                                   : std::string_view();
    return {below, entry.Name, rules_.Separator};
  }

  // The mask as the walk's test and the scan ask for it; with a list of
  // patterns, an including pattern (selectedOnly: and no "!" pattern).
  bool Finds(const DirEntry& entry, const Text& mask, bool selectedOnly) const {
    if (!rules_.Patterns) return MaskMatches(mask, entry.Name);
    const PatternSubject file = SubjectOf(entry);
    return selectedOnly ? rules_.Patterns->Selects(file) : rules_.Patterns->Includes(file);
  }

  bool HasFileToScan() const {
    for (const DirEntry& entry : *listing_)
      if (Finds(entry, rules_.WalkMask, true) && IsFileToScan(entry)) return true;
    return false;
  }

  void Scan() {
    Add(StepKind::StartScan);
    bool found = false;
    for (const DirEntry& entry : *listing_) {
      if (!Finds(entry, rules_.FileMask, false)) continue;
      found = true;
      if (!ScanEntry(entry)) break;
    }
    if (!found) Add(StepKind::NoFileFound);
    Add(StepKind::EndScan);
  }

  // The order of the scan's rules for one entry of its folder; false ends the scan.
  bool ScanEntry(const DirEntry& entry) {
    // The recycle bin is passed over: neither searched nor entered.
    if (entry.Name == "RECYCLED") return true;
    if (rules_.IgnoreAt && folder_->Real.find('@') != std::string::npos) return false;  // ends the scan, silently
    if (entry.IsDirectory) return true;
    if (rules_.Patterns && rules_.Patterns->Excludes(SubjectOf(entry))) return true;
    if (probe_.Skips(entry.Name)) return true;
    steps_.push_back(MakeStep(StepKind::File));
    steps_.back().Job = std::make_shared<FileJob>(folder_, entry.Name);
    return true;
  }

  void WalkEntry(const DirEntry& entry) {
    if (!IsEntryToWalk(entry)) return;
    if (!steps_.empty() && steps_.back().Kind == StepKind::WalkEntry)
      ++steps_.back().Entries;
    else
      steps_.push_back(MakeStep(StepKind::WalkEntry));
    if (!IsFolderToEnter(entry) || (rules_.Patterns && rules_.Patterns->ExcludesFolder(SubjectOf(entry)))) {
      CountPassedOver(entry);
      return;
    }
    auto child = std::make_shared<FolderNode>(Subfolder(*folder_, entry.Name, rules_.Separator));
    steps_.push_back(MakeStep(StepKind::Subfolder));
    steps_.back().Child = std::move(child);
  }

  // Why a folder of the listing is not entered, if the reason is one the
  // user can change; "." and "..", the recycle bin and the kernel's file
  // systems are not counted.
  void CountPassedOver(const DirEntry& entry) {
    if (!entry.IsDirectory || entry.KernelMount || entry.Name == "." || entry.Name == "..") return;
    FoldersPassedOver& passed = steps_.front().PassedOver;  // the EnterFolder step
    if (entry.IsLink)
      ++passed.Links;
    else if (!entry.Name.empty() && entry.Name[0] == '.')
      ++passed.Dot;
    else if (IsFolderToEnter(entry))
      ++passed.Excluded;
  }

  const FolderRules& rules_;
  const std::shared_ptr<const FolderPath>& folder_;
  const bool listed_;
  const FolderListing listing_;
  IndexFolderProbe probe_{rules_.Index, folder_->Real};
  std::vector<PlanStep> steps_;
};

}  // namespace

FolderRules::FolderRules(Text walkMask, Text fileMask, bool walk, bool ignoreAt, char separator, bool patternList,
                         std::size_t topLength)
    : WalkMask(std::move(walkMask)), FileMask(std::move(fileMask)), Walk(walk), IgnoreAt(ignoreAt),
      Separator(separator), TopLength(topLength) {
  if (patternList || IsPatternList(FileMask)) Patterns = SplitFilePatterns(FileMask);
}

std::vector<PlanStep> PlanFolder(FileSystem& files, const FolderRules& rules,
                                 const std::shared_ptr<const FolderPath>& folder) {
  return FolderPlanner(rules, folder, files.ListFolder(folder->Real)).Plan();
}

std::vector<PlanStep> PlanOneFile(const FolderPath& folder, std::string name, FileSource source) {
  const auto paths = std::make_shared<const FolderPath>(folder);
  std::vector<PlanStep> steps;
  steps.push_back(MakeStep(StepKind::StartScan, paths));
  steps.push_back(MakeStep(StepKind::File));
  steps.back().Job = std::make_shared<FileJob>(paths, std::move(name), source);
  steps.push_back(MakeStep(StepKind::EndScan, paths));
  return steps;
}

}  // namespace trovask
