// The desktop's applications for a kind of file, free of Qt: on a POSIX
// desktop the freedesktop MIME database's (its .desktop files, through
// GIO); none on Windows, whose editors come from PATH alone. posix/ and
// windows/ give it; the build takes its system's.
#pragma once

#include <string>
#include <vector>

namespace trovask {

struct DesktopApp {
  std::string Name;     // as the desktop shows it
  std::string Program;  // the executable's name
  std::string Exec;     // the .desktop file's Exec line, field codes and all
};

// The applications for the MIME type, the desktop's default first.
std::vector<DesktopApp> DesktopAppsFor(const char* mimeType);

}  // namespace trovask
