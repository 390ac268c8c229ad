// One folder's path as the walk shows it and as it reaches it.
#pragma once

#include "engine/text/Text.h"

namespace trovask {

// Each form ends with the separator. The shown path is upper-cased (a-z) by
// the walk, but names are case-sensitive here, so files are reached through
// the real one. Both always have the same length.
struct FolderPaths {
  Text Shown;
  Text Real;
};

}  // namespace trovask
