// Carrying out a search's plan on the engine's thread: every call to the
// sink, every count and every decision, in the order of the walk, while the
// workers, when there are any, read the files planned ahead.
#include <optional>

#include "engine/FolderWalk.h"

#include "engine/FileLister.h"
#include "engine/ReadAheadJob.h"

namespace trovask {

namespace {

// Carries out the plan until it is done or the search ends.
void CarryOut(RunContext& run, WalkPlan& plan) {
  SearchState& state = run.State;
  if (run.Options.IgnoreCase) run.Terms.UpperCaseAll();  // before any worker reads them
  const unsigned threads = ReadAhead::ThreadCount(run.Threads);
  std::optional<ReadAhead> ahead;  // its end stops the workers and waits for them
  if (threads > 1) {
    ahead.emplace(threads - 1, [&run] { return MakeReadAheadJob(run); },
                  [&sink = run.Sink] { return sink.StopAsked(); });
  }
  FileLister lister(run, ahead ? &*ahead : nullptr);
  bool skipping = false;  // the scan ended early: its steps up to EndScan are passed over
  PlanStep step;
  for (;;) {
    if (ahead) plan.PlanAhead(*ahead);
    if (!plan.Next(step)) return;
    if (skipping && step.Kind != StepKind::EndScan) {
      if (step.Task) ahead->Release(*step.Task);
      continue;
    }
    switch (step.Kind) {
      case StepKind::EnterFolder:
        state.FolderPath = step.Folder->Shown;
        run.Sink.SetStatusText(ShownPath(state.FolderPath));
        break;
      case StepKind::StartScan:
        run.Sink.PumpEvents();
        state.FolderPath = step.Folder->Shown;
        UpperCaseAZ(state.FileMask);
        // Without subfolders the error texts keep the folder as typed; only
        // the status text shows it upper-cased.
        if (!run.Options.SearchSubs) {
          UpperCaseAZ(state.FolderPath);
          run.Sink.SetStatusText(ShownPath(state.FolderPath));
        }
        break;
      case StepKind::NoFileFound:
        lister.NoFileFound(*step.Folder);
        break;
      case StepKind::File:
        // A Stop ends the run before the next file, and Cancel at a file's error at once.
        if (lister.Stopped()) return;
        skipping = !lister.List(step);
        if (state.StopRequested) return;
        break;
      case StepKind::EndScan:
        skipping = false;
        break;
      case StepKind::AfterScan:
        if (state.OutputFailed) return;
        break;
      case StepKind::WalkEntry:
        run.Sink.PumpEvents();
        if (state.StopRequested || state.OutputFailed) return;  // FolderPath is left as it is
        break;
    }
  }
}

}  // namespace

void ScanFolder(RunContext& run, const FolderPaths& folder) {
  WalkPlan plan(run.Files, folder, Text(), UpperCasedAZ(run.State.FileMask), false,
                run.Options.IgnoreAt, run.Style.Separator);
  CarryOut(run, plan);
}

void SearchFile(RunContext& run, const FolderPaths& folder, const Text& name, bool standardInput) {
  WalkPlan plan = WalkPlan::OneFile(run.Files, folder, name, standardInput);
  CarryOut(run, plan);
}

// Depth first, a folder's files before its subfolders.
void WalkFolder(RunContext& run, const FolderPaths& top, const Text& mask) {
  const FolderPaths first{UpperCasedAZ(top.Shown), top.Real};  // the walk shows every path upper-cased
  WalkPlan plan(run.Files, first, mask, UpperCasedAZ(run.State.FileMask), true, run.Options.IgnoreAt,
                run.Style.Separator);
  CarryOut(run, plan);
}

}  // namespace trovask
