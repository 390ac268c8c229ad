#include "engine/walk/StepEmitter.h"

namespace trovask {

bool StepEmitter::Carry(const PlanStep& step) {
  SearchState& state = run_.State;
  if (skipping_ && step.Kind != StepKind::EndScan) return true;
  switch (step.Kind) {
    case StepKind::EnterFolder:
      state.FolderPath = step.Folder->Shown;
      run_.Sink.SetStatusText(ShownPath(state.FolderPath));
      break;
    case StepKind::StartScan:
      run_.Sink.PumpEvents();
      state.FolderPath = step.Folder->Shown;
      UpperCaseAZ(state.FileMask);
      // Without subfolders the error texts keep the folder as typed; only
      // the status text shows it upper-cased.
      if (!run_.Options.SearchSubs) {
        UpperCaseAZ(state.FolderPath);
        run_.Sink.SetStatusText(ShownPath(state.FolderPath));
      }
      break;
    case StepKind::NoFileFound:
      lister_.NoFileFound(*step.Folder);
      break;
    case StepKind::EndScan:
      skipping_ = false;
      break;
    case StepKind::AfterScan:
      if (state.OutputFailed) return false;
      break;
    case StepKind::WalkEntry:
      for (std::size_t entry = 0; entry < step.Entries; ++entry) {
        run_.Sink.PumpEvents();
        if (state.StopRequested || state.OutputFailed) return false;  // FolderPath is left as it is
      }
      break;
    case StepKind::File:
    case StepKind::Subfolder:
      break;  // never handed here
  }
  return true;
}

StepEmitter::FileStart StepEmitter::StartFile(const PlanStep& step) {
  if (skipping_) return FileStart::Skip;
  // A Stop ends the run before the next file, and Cancel at a file's error at once.
  if (lister_.Stopped()) return FileStart::EndRun;
  lister_.Begin(step);
  return FileStart::List;
}

bool StepEmitter::EndFile(const FileOutcome& outcome) {
  skipping_ = !lister_.Finish(outcome);
  return !run_.State.StopRequested;
}

bool StepEmitter::CarryFile(const PlanStep& step, const FileFindings& found, const FileOutcome& outcome) {
  switch (StartFile(step)) {
    case FileStart::Skip: return true;
    case FileStart::EndRun: return false;
    case FileStart::List: break;
  }
  if (!lister_.ListAll(found)) {
    skipping_ = true;
    return !run_.State.StopRequested;
  }
  return EndFile(outcome);
}

}  // namespace trovask
