// What one run shares between the scan, the walk and the run itself.
#pragma once

#include <vector>

#include "engine/FileSystem.h"
#include "engine/ResultSink.h"
#include "engine/SearchRequest.h"
#include "engine/SearchState.h"
#include "engine/SearchTerms.h"

namespace trovask {

struct RunContext {
  SearchState& State;
  ResultSink& Sink;
  FileSystem& Files;
  const SearchOptions& Options;
  SearchTerms& Terms;
  PathStyle Style;
  // State.FolderPath as the user spelled it: the shown path is upper-cased,
  // but names are case-sensitive here, so files are reached through this one.
  // Both always have the same length, since upper-casing a-z keeps it.
  Text RealFolderPath;
  std::vector<unsigned char> ReadBlock;

  void CutFolderAfterLastSeparator();
  void AppendToFolder(std::u16string_view text);
};

void ScanFolder(RunContext& run);
void WalkFolder(RunContext& run, const Text& subfolderName, const Text& mask);

}  // namespace trovask
