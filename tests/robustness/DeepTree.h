// Trees too deep for whole paths: made and removed folder by folder, each
// step relative to the last, with one folder handle open at a time.
#pragma once

#include <string>

namespace trovask::testing {

// Makes `depth` nested folders of the given name below `top`, and a file
// "found.txt" holding "hit" in those whose level (1 = the first) is a multiple
// of `fileEvery`. False when a step failed.
bool MakeFolderChain(const std::string& top, const std::string& name, int depth, int fileEvery);

// Removes a folder and everything below it, however deep.
bool RemoveDeepTree(const std::string& folder);

}  // namespace trovask::testing
