// Listing one file of a scan: its heading, its matching lines and its errors,
// from a search made on the engine's thread or found ahead by a worker, in
// the order of the walk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/FileSearch.h"
#include "engine/FileSearcher.h"
#include "engine/ReadAhead.h"
#include "engine/RunContext.h"
#include "engine/WalkPlan.h"

namespace trovask {

// Lists files as the walk reaches them; ahead is null when files are
// searched on the engine's thread.
class FileLister : private MatchListener {
 public:
  FileLister(RunContext& run, ReadAhead* ahead);

  // False when the scan ends: the listing failed, the user cancelled at the
  // file's error, or the run is to stop. A file error alone does not end it.
  bool List(const PlanStep& step);
  // Whether the run is to stop (Cancel, or the sink's StopAsked, which it
  // then records as StopRequested).
  bool Stopped();
  // Reports a mask that matches nothing in the folder.
  void NoFileFound(const FolderPaths& folder);

 private:
  bool TakeFound(FileTask& task, FileOutcome& outcome);
  bool ListFound(const FoundPiece& piece, const unsigned char* bytes);
  bool OnMatch(const unsigned char* line, std::size_t length, std::int64_t lineNumber) override;
  bool OnContext(const unsigned char* line, std::size_t length, std::int64_t lineNumber) override;
  bool OnContextBreak() override;
  bool ListLine(FactKind kind, const unsigned char* line, std::size_t length, std::int64_t lineNumber);
  bool BetweenReads() override;
  bool ListHeading();
  void EndFile();
  void EndListedFile();
  bool ScanGoesOn() const;
  void Report(FactKind kind, const char* format, const Text& shownPath, const char* caption, int error);
  std::string_view RealPathBytes();

  RunContext& run_;
  SearchState& state_;
  ReadAhead* ahead_;
  FileSearcher searcher_;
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
