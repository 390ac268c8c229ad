// A folder's scan, the walk of a folder and the folders below it, or one
// file: each carried out in walk order on the run's threads (OrderedWalk).
#pragma once

#include "engine/walk/FolderPlan.h"
#include "engine/walk/RunContext.h"
#include "engine/text/Text.h"

namespace trovask {

// Searches the files of one folder that match the run's mask.
void ScanFolder(RunContext& run, const FolderPath& folder);
// Searches a folder and every folder below it, depth first.
void WalkFolder(RunContext& run, const FolderPath& top, const Text& mask);
// Searches the one file `name` in `folder` (or standard input).
void SearchFile(RunContext& run, const FolderPath& folder, const std::string& name, FileSource source);

}  // namespace trovask
