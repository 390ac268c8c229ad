/*
 * Looks through the arguments for a help or version request, prints the answer and returns the
 * exit status for main, while unknown arguments are skipped without a message so that the window
 * still starts.
 */
#include "app/CommandLine.h"

#include <cstdio>
#include <cstring>

#include "TrovaskVersion.h"

namespace {

constexpr char Usage[] =
    "Usage: trovask [-data]\n"
    "Opens a window that searches the text files of a folder, and optionally of\n"
    "all its subfolders, for several strings at once, line by line.\n"
    "\n"
    "  -data      end every search with the length of the longest line read\n"
    "  --help     show this help\n"
    "  --version  show the version\n"
    "\n"
    "The three boxes and the nine options are kept in\n"
    "$XDG_CONFIG_HOME/trovask/Trovask.ini (~/.config/trovask/Trovask.ini when\n"
    "the variable is not set); the chosen editor in trovask.conf beside it.\n"
    "The console tool trovask-cli runs the same search from a terminal.\n";

int Print(const char* text) {
  // Output is buffered, so a failed write, such as to a full disk, may show only at the flush.
  if (std::fputs(text, stdout) < 0 || std::fflush(stdout) != 0) {
    std::perror("trovask: write error");
    return 2;
  }
  return 0;
}

}  // namespace

std::optional<int> AnswerWithoutWindow(int argc, char** argv) {
  // The first match wins: --help --version prints only the help.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) return Print("trovask " TROVASK_VERSION "\n");
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return Print(Usage);
  }
  return std::nullopt;
}
