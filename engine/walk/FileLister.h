// Listing one file of a scan, in the order of the walk: its heading, its
// matching and context lines and its errors, from what a searching thread
// found in it, handed over whole or piece by piece as it reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/file/FileFindings.h"
#include "engine/walk/FolderPlan.h"
#include "engine/walk/RunContext.h"

namespace trovask {

// Used by one thread at a time: the one whose turn it is to list.
class FileLister {
 public:
  explicit FileLister(RunContext& run);

  // A file's listing begins.
  void Begin(const PlanStep& step);
  // One piece the file's search found, in file order. False when the scan
  // ends: the listing failed, or the run is to stop.
  bool List(FoundKind kind, const unsigned char* bytes, std::size_t length, std::int64_t lineNumber,
            std::int64_t longest);
  bool ListAll(const FileFindings& found);
  // Between two reads of the file being listed; false when the run is to stop.
  bool BetweenReads();
  // The file's end. False when the scan ends: the listing failed, the user
  // cancelled at the file's error, or the run is to stop. A file error
  // alone does not end it.
  bool Finish(const FileOutcome& outcome);
  // Whether the run is to stop (Cancel, or the sink's StopAsked, which it
  // then records as StopRequested).
  bool Stopped();
  // Reports a mask that matches nothing in the folder.
  void NoFileFound(const FolderPaths& folder);

 private:
  bool OnMatch(const unsigned char* line, std::size_t length, std::int64_t lineNumber);
  bool OnContext(const unsigned char* line, std::size_t length, std::int64_t lineNumber);
  bool OnContextBreak();
  bool ListLine(FactKind kind, const unsigned char* line, std::size_t length, std::int64_t lineNumber);
  bool ListHeading();
  void EndFile();
  void EndListedFile();
  bool ScanGoesOn() const;
  void Report(FactKind kind, const char* format, const Text& shownPath, const char* caption, int error);
  std::string_view RealPathBytes();

  RunContext& run_;
  SearchState& state_;
  Text entryPath_;      // as shown: upper-cased folder, the name as it is
  Text realEntryPath_;  // as reached
  std::string realEntryBytes_;  // realEntryPath_ as bytes, made when first needed
  bool haveRealBytes_ = false;
  std::int64_t fileMatches_ = 0;
  bool headed_ = false;  // the file's heading is listed
  Text listed_;  // the matching or context line being listed
  const LineText lineText_;  // what the sink needs of a listed line
};

}  // namespace trovask
