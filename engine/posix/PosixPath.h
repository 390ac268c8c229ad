// Opening paths of any length. The kernel takes at most PATH_MAX (4096)
// bytes per call, while a folder tree can be far deeper than that; a longer
// path is opened piece by piece, each piece relative to the folder the last
// one reached, cut only between two names.
#pragma once

#include <string>

namespace trovask {

// openat(2), again after EINTR, and after EMFILE or ENFILE for up to 200 ms
// (until such a wait has once been in vain); -1 with errno set on failure.
int OpenAt(int folderFd, const char* path, int flags);

// open(2) for a path of any length; -1 with errno set on failure. A single
// name longer than the kernel's limit still fails with ENAMETOOLONG.
int OpenAnyLength(const std::string& path, int flags);

}  // namespace trovask
