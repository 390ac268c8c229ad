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
  FolderPlanner(const FolderRules& rules, const std::shared_ptr<const FolderPath>& folder, FolderListing listing,
                FileSystem& files, const IgnoreScope& ignore)
      : rules_(rules), folder_(folder), listed_(listing != nullptr),
        listing_(listed_ ? std::move(listing) : std::make_shared<const std::vector<DirEntry>>()),
        ignore_(rules.Git ? ScopeOfListed(files, ignore, folder->Real, *listing_, *rules.Git) : IgnoreScope{}),
        ignored_(ignore_.Tree ? listing_->size() : 0, Unjudged) {}

  std::vector<PlanStep> Plan() {
    if (!rules_.Walk) {
      Scan();
    } else {
      Add(StepKind::EnterFolder);
      if (!listed_) steps_.back().PassedOver.Unlistable = 1;
      if (HasFileToScan()) {
        Scan();
        Add(StepKind::AfterScan);
      } else if (ignore_.Tree) {
        CountIgnoredFiles();
      }
      for (const DirEntry& entry : *listing_) WalkEntry(entry);
    }
    steps_.front().GitIgnored = gitIgnored_;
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

  // Whether Git ignores the entry, judged once per entry; only asked of
  // entries that would otherwise be searched or entered, so that a folder's
  // other names cost nothing.
  bool GitIgnores(const DirEntry& entry) {
    if (!ignore_.Tree) return false;
    signed char& judged = ignored_[static_cast<std::size_t>(&entry - listing_->data())];
    if (judged == Unjudged) judged = IsIgnored(ignore_, entry.Name, entry.IsDirectory) ? 1 : 0;
    return judged == 1;
  }

  // A file that the scan would search, but Git ignores.
  bool IgnoredFile(const DirEntry& entry) {
    if (!ignore_.Tree) return false;  // outside a work tree: no pattern is asked for nothing
    if (entry.IsDirectory || entry.Name == "RECYCLED") return false;
    if (rules_.Patterns && rules_.Patterns->Excludes(SubjectOf(entry))) return false;
    return GitIgnores(entry);
  }

  bool HasFileToScan() {
    for (const DirEntry& entry : *listing_)
      if (Finds(entry, rules_.WalkMask, true) && IsFileToScan(entry) && !IgnoredFile(entry)) return true;
    return false;
  }

  // A folder not scanned because Git ignores every file the scan would search.
  void CountIgnoredFiles() {
    for (const DirEntry& entry : *listing_)
      if (Finds(entry, rules_.FileMask, false) && IgnoredFile(entry)) ++gitIgnored_;
  }

  void Scan() {
    Add(StepKind::StartScan);
    bool found = false;
    for (const DirEntry& entry : *listing_) {
      if (!Finds(entry, rules_.FileMask, false)) continue;
      // What Git ignores is as absent: not searched, not found.
      if (IgnoredFile(entry)) {
        ++gitIgnored_;
        continue;
      }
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
    if (atEndsScan_) return false;  // ends the scan, silently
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
    if (GitIgnores(entry)) {
      ++gitIgnored_;
      return;
    }
    auto child = std::make_shared<FolderNode>(Subfolder(*folder_, entry.Name, rules_.Separator));
    if (ignore_.Tree) child->Ignore = ScopeOfChild(ignore_, entry.Name);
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
  static constexpr signed char Unjudged = -1;

  const bool listed_;
  const FolderListing listing_;
  const IgnoreScope ignore_;
  std::vector<signed char> ignored_;  // per entry of the listing: Unjudged, 0 or 1
  std::uint32_t gitIgnored_ = 0;
  IndexFolderProbe probe_{rules_.Index, folder_->Real};
  // With IgnoreAt, a folder whose path holds '@' ends its scan at its first file.
  const bool atEndsScan_ = rules_.IgnoreAt && folder_->Real.find('@') != std::string::npos;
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
                                 const std::shared_ptr<const FolderPath>& folder, const IgnoreScope& ignore) {
  return FolderPlanner(rules, folder, files.ListFolder(folder->Real), files, ignore).Plan();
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
