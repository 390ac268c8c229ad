#include "ui/editor/DesktopApps.h"

namespace trovask {

// Windows keeps its applications for a kind of file in the registry; the
// editors there are those found on PATH.
std::vector<DesktopApp> DesktopAppsFor(const char*) { return {}; }

}  // namespace trovask
