// Carrying out a search's plan on the engine's thread (see WalkPlan): a
// folder's scan, the walk of a folder and the folders below it, or one file.
#pragma once

#include "engine/RunContext.h"
#include "engine/Text.h"
#include "engine/WalkPlan.h"

namespace trovask {

// Searches the files of one folder that match State.FileMask.
void ScanFolder(RunContext& run, const FolderPaths& folder);
// Searches a folder and every folder below it, depth first.
void WalkFolder(RunContext& run, const FolderPaths& top, const Text& mask);
// Searches the one file `name` in `folder` (or standard input).
void SearchFile(RunContext& run, const FolderPaths& folder, const Text& name, bool standardInput);

}  // namespace trovask
