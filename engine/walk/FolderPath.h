// One folder's path as the walk reaches it: bytes, as the system takes
// paths, ending with the separator. How a printer shows it (upper-cased by
// the walk) is for the printer (EventPath::FolderUpper); names are
// case-sensitive here.
#pragma once

#include <string>

namespace trovask {

struct FolderPath {
  std::string Real;
};

}  // namespace trovask
