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

bool HasFileToScan(RunContext& run, const Text& mask) {
  auto search = run.Files.FindEntries(run.RealFolderPath + mask);
  while (auto entry = search->Next()) {
    if (IsFileToScan(*entry)) return true;
  }
  return false;
}

// Puts FolderPath back to the parent of the folder just walked.
void RestoreParentFolder(RunContext& run) {
  Text& shown = run.State.FolderPath;
  const std::size_t last = shown.rfind(run.Style.Separator);
  if (last != Text::npos) {
    shown.resize(last);
    run.RealFolderPath.resize(last);
  }
  if (shown.find(run.Style.Separator) != Text::npos) run.CutFolderAfterLastSeparator();
}

// Shows the folder, scans its files when the mask matches any, and returns
// the search of its entries to walk; nullptr when an output failure ends the
// walk.
std::unique_ptr<DirectorySearch> EnterFolder(RunContext& run, const Text& subfolderName,
                                             const Text& mask) {
  SearchState& state = run.State;
  run.CutFolderAfterLastSeparator();
  if (!subfolderName.empty()) {
    run.AppendToFolder(subfolderName);
    run.AppendToFolder(std::u16string_view(&run.Style.Separator, 1));
  }
  UpperCaseAZ(state.FolderPath);
  run.Sink.SetStatusText(state.FolderPath);

  if (HasFileToScan(run, mask)) {
    run.AppendToFolder(mask);
    ScanFolder(run);
    if (state.OutputFailed) return nullptr;
  }

  run.CutFolderAfterLastSeparator();
  run.AppendToFolder(u"*.*");
  return run.Files.FindEntries(run.RealFolderPath);
}

}  // namespace

// Depth first, a folder's files before its subfolders. The levels are kept in
// a list rather than on the call stack, so no depth of tree can exhaust it.
void WalkFolder(RunContext& run, const Text& subfolderName, const Text& mask) {
  SearchState& state = run.State;
  std::vector<std::unique_ptr<DirectorySearch>> levels;
  levels.push_back(EnterFolder(run, subfolderName, mask));
  if (!levels.back()) return;
  while (!levels.empty()) {
    auto entry = levels.back()->Next();
    if (!entry) {
      RestoreParentFolder(run);
      levels.pop_back();
      continue;
    }
    if (!IsEntryToWalk(*entry)) continue;
    run.Sink.PumpEvents();
    if (state.StopRequested || state.OutputFailed) return;  // FolderPath is left as it is
    if (IsFolderToEnter(*entry)) {
      levels.push_back(EnterFolder(run, entry->Name, mask));
      if (!levels.back()) return;
    }
  }
}

}  // namespace trovask
