// Reporting one file of a scan, in the order of the walk: its beginning, its
// matching and context pieces, its end or its failure, from what a searching
// thread found in it, handed over whole or piece by piece as it reads.
#pragma once

#include <cstdint>
#include <string>

#include "engine/file/FileFindings.h"
#include "engine/walk/FolderPlan.h"
#include "engine/walk/RunContext.h"

namespace trovask {

// Used by one thread at a time: the one whose turn it is to report.
class FileLister {
 public:
  explicit FileLister(RunContext& run) : run_(run) {}

  // A file's report begins.
  void Begin(const PlanStep& step);
  // One piece the file's search found, in file order. False when the run
  // ends: the sink said stop, or the user did.
  bool List(FoundKind kind, const unsigned char* bytes, std::size_t length, std::int64_t lineNumber,
            std::int64_t longest);
  bool ListAll(const FileFindings& found);
  // Between two reads of the file being reported; false when the run is to stop.
  bool BetweenReads();
  // The file's end. False when the run ends; a file error alone does not end it.
  bool Finish(const FileOutcome& outcome);
  // Whether the run is to end (a sink's Stop, or the user's Stop, which ends
  // it as interrupted).
  bool Stopped();
  // Reports a mask that matches nothing in the folder; false when the run ends.
  bool NoFileFound(const FolderPath& folder);

 private:
  bool Begun();
  void CountLeftOut(const FileOutcome& outcome);
  const EventPath& Path();
  void SetPath(const std::string& folder, const std::string& name);

  RunContext& run_;
  const FileJob* job_ = nullptr;
  std::int64_t fileMatches_ = 0;
  bool begun_ = false;  // the file's beginning is reported
  // The file's true path, made when an event first needs it; its room is
  // kept from file to file.
  std::string pathBytes_;
  EventPath path_;
  bool havePath_ = false;
};

}  // namespace trovask
