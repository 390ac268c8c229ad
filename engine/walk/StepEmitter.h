// Carrying out the walk's steps in order: the folders shown, the pulses, the
// files reported, and whether the walk goes on. Used by one thread at a
// time, the one whose turn it is.
#pragma once

#include "engine/walk/FileLister.h"
#include "engine/walk/FolderPlan.h"
#include "engine/walk/RunContext.h"

namespace trovask {

class StepEmitter {
 public:
  explicit StepEmitter(RunContext& run) : run_(run), lister_(run) {}

  // Any step but a file's; false when the run ends here.
  bool Carry(const PlanStep& step);
  // A file searched whole, with what it found; false when the run ends.
  bool CarryFile(const PlanStep& step, const FileFindings& found, const FileOutcome& outcome);

  // A file reported as it is read, in three parts. StartFile: false when
  // the run has ended before it.
  bool StartFile(const PlanStep& step);
  FileLister& Lister() { return lister_; }
  // False when the run ends.
  bool EndFile(const FileOutcome& outcome) { return lister_.Finish(outcome); }

 private:
  bool ShowFolder(const FolderPath& folder);
  void CountPassedOver(const FoldersPassedOver& passed);

  RunContext& run_;
  FileLister lister_;
  bool stopAtFile_ = false;  // a scan's start said stop  // the folder shown, its room kept from folder to folder
};

}  // namespace trovask
