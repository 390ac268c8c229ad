// What one run shares between the scan, the walk and the run itself.
#pragma once

#include <vector>

#include "engine/FileSystem.h"
#include "engine/ResultSink.h"
#include "engine/SearchRequest.h"
#include "engine/SearchState.h"
#include "engine/SearchTerms.h"

namespace trovask {

// One folder's path, each form ending with the separator. The shown path is
// upper-cased (a-z) by the walk, but names are case-sensitive here, so files
// are reached through the real one. Both always have the same length.
struct FolderPaths {
  Text Shown;
  Text Real;
};

struct RunContext {
  SearchState& State;
  ResultSink& Sink;
  FileSystem& Files;
  const SearchOptions& Options;
  SearchTerms& Terms;
  PathStyle Style;
  // Line numbers are counted when listed or when the sink asks for them.
  bool CountLines = false;
  std::vector<unsigned char> ReadBlock;
};

// Searches the files of one folder that match State.FileMask.
void ScanFolder(RunContext& run, const FolderPaths& folder);
// Searches a folder and every folder below it, depth first.
void WalkFolder(RunContext& run, const FolderPaths& top, const Text& mask);

}  // namespace trovask
