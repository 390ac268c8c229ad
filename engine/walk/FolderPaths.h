// One folder's path as the walk shows it and as it reaches it.
#pragma once

#include <string>

namespace trovask {

// Bytes, as the system takes paths. Each form ends with the separator. The
// shown path is upper-cased (a-z) by the walk, but names are case-sensitive
// here, so files are reached through the real one. Both always have the
// same length.
struct FolderPaths {
  std::string Shown;
  std::string Real;
};

}  // namespace trovask
