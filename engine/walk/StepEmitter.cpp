#include "engine/walk/StepEmitter.h"

namespace trovask {

bool StepEmitter::ShowFolder(const FolderPath& folder) {
  return GoesOn(run_, run_.Sink.FolderShown(EventPath{folder.Real, folder.Real.size(), run_.FolderUpper, run_.NamesIgnoreCase}));
}

void StepEmitter::CountPassedOver(const FoldersPassedOver& passed) {
  LeftOutCounts& left = run_.Totals.LeftOut;
  left.DotFolders += passed.Dot;
  left.ExcludedFolders += passed.Excluded;
  left.LinksNotFollowed += passed.Links;
  left.UnlistableFolders += passed.Unlistable;
}

bool StepEmitter::Carry(const PlanStep& step) {
  run_.Totals.LeftOut.GitIgnored += step.GitIgnored;
  switch (step.Kind) {
    case StepKind::EnterFolder:
      CountPassedOver(step.PassedOver);
      return ShowFolder(*step.Folder);
    case StepKind::StartScan:
      // A Stop here ends the run at the scan's first file: a mask that
      // matches nothing is still reported.
      if (run_.Sink.Pulse() == Verdict::Stop) stopAtFile_ = true;
      // The walk has shown the folder as it entered it.
      return run_.Options.SearchSubs || ShowFolder(*step.Folder);
    case StepKind::NoFileFound:
      return lister_.NoFileFound(*step.Folder);
    case StepKind::EndScan:
    case StepKind::AfterScan:
      return !run_.Ended;
    case StepKind::WalkEntry:
      for (std::size_t entry = 0; entry < step.Entries; ++entry) {
        if (!GoesOn(run_, run_.Sink.Pulse())) return false;
      }
      return true;
    case StepKind::File:
    case StepKind::Subfolder:
      break;  // never handed here
  }
  return true;
}

bool StepEmitter::StartFile(const PlanStep& step) {
  // A Stop ends the run before the next file, and Cancel at a file's error at once.
  if (stopAtFile_) run_.Ended = true;
  if (lister_.Stopped()) return false;
  lister_.Begin(step);
  return true;
}

bool StepEmitter::CarryFile(const PlanStep& step, const FileFindings& found, const FileOutcome& outcome) {
  if (!StartFile(step)) return false;
  return lister_.ListAll(found) && EndFile(outcome);
}

}  // namespace trovask
