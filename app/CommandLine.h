// What the program answers on its command line before any window exists, so
// that "trovask --version" and "trovask --help" work without a display.
#pragma once

#include <optional>

// The exit status when the command line was answered (--version, --help);
// nothing when the window is to start.
std::optional<int> AnswerWithoutWindow(int argc, char** argv);
