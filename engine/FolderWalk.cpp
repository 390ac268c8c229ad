#include <memory>
#include <vector>

#include "engine/RunContext.h"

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
  return e.IsDirectory && !e.IsLink && !e.KernelMount && !e.Name.empty() && e.Name[0] != u'.' &&
         e.Name != u"RECYCLED";
}

bool HasFileToScan(RunContext& run, const Text& pattern) {
  auto search = run.Files.FindEntries(pattern);
  while (auto entry = search->Next()) {
    if (IsFileToScan(*entry)) return true;
  }
  return false;
}

FolderPaths Subfolder(const FolderPaths& parent, const Text& name, char16_t separator) {
  FolderPaths child{parent.Shown + UpperCasedAZ(name), parent.Real + name};
  child.Shown += separator;
  child.Real += separator;
  return child;
}

// Shows the folder, scans its files when the mask matches any, and returns
// the search of its entries to walk; nullptr when an output failure ends the
// walk.
std::unique_ptr<DirectorySearch> EnterFolder(RunContext& run, const FolderPaths& folder,
                                             const Text& mask) {
  SearchState& state = run.State;
  state.FolderPath = folder.Shown;
  run.Sink.SetStatusText(ShownPath(folder.Shown));
  if (HasFileToScan(run, folder.Real + mask)) {
    ScanFolder(run, folder);
    if (state.OutputFailed) return nullptr;
  }
  return run.Files.FindEntries(folder.Real + u"*.*");
}

struct Level {
  FolderPaths Folder;
  std::unique_ptr<DirectorySearch> Entries;
};

}  // namespace

// Depth first, a folder's files before its subfolders. The levels are kept in
// a list rather than on the call stack, so no depth of tree can exhaust it.
void WalkFolder(RunContext& run, const FolderPaths& top, const Text& mask) {
  SearchState& state = run.State;
  std::vector<Level> levels;
  const FolderPaths first{UpperCasedAZ(top.Shown), top.Real};  // the walk shows every path upper-cased
  levels.push_back({first, EnterFolder(run, first, mask)});
  if (!levels.back().Entries) return;
  while (!levels.empty()) {
    auto entry = levels.back().Entries->Next();
    if (!entry) {
      levels.pop_back();
      continue;
    }
    if (!IsEntryToWalk(*entry)) continue;
    run.Sink.PumpEvents();
    if (state.StopRequested || state.OutputFailed) return;
    if (IsFolderToEnter(*entry)) {
      FolderPaths child = Subfolder(levels.back().Folder, entry->Name, run.Style.Separator);
      auto entries = EnterFolder(run, child, mask);
      if (!entries) return;
      levels.push_back({std::move(child), std::move(entries)});
    }
  }
}

}  // namespace trovask
