// The glob rule of Git's ignore files, on a path whose parts are separated
// by '/': '*' and '?' never match a '/', "**" between slashes (or at either
// end) matches any number of folders, "[...]" is a set of bytes (ranges,
// '!' or '^' to negate, "[:alpha:]" and the other POSIX classes), and '\'
// makes the next byte literal. Written here because the walk asks it for
// every name of a work tree, and the system's fnmatch has no "**".
#pragma once

#include <string_view>

namespace trovask {

// foldCase: letters a-z match their upper case (Git's core.ignoreCase).
bool GlobMatches(std::string_view pattern, std::string_view path, bool foldCase);

// Whether c is in the POSIX class of that name ("alpha", "digit", ...) as
// the C locale has it; false for a name that is no class.
bool InPosixClass(std::string_view name, unsigned char c);

}  // namespace trovask
