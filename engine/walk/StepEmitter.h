// Carrying out the walk's steps in order: the status texts, the events
// pumped, the files listed, and whether the walk goes on. Used by one thread
// at a time, the one whose turn it is.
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

  // A file whose listing is made as it is read, in three parts.
  enum class FileStart { List, Skip, EndRun };
  // Skip: the scan ended before this file, whose findings are not wanted.
  FileStart StartFile(const PlanStep& step);
  FileLister& Lister() { return lister_; }
  // False when the run ends.
  bool EndFile(const FileOutcome& outcome);

 private:
  RunContext& run_;
  FileLister lister_;
  bool skipping_ = false;  // the scan ended early: its steps up to EndScan are passed over
};

}  // namespace trovask
