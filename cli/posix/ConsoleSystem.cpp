#include "cli/ConsoleSystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "cli/ConsoleStreams.h"
#include "engine/posix/HintedFileSystem.h"
#include "engine/posix/PosixFileSystem.h"

namespace trovask {

std::string_view Reason(int error) { return std::strerror(error); }

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

void PrepareStandardStreams() {}

bool StdoutIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

bool StdoutShowsColor() { return StdoutIsTerminal(); }

bool StandardInputIsReadable() {
  struct stat info {};
  return ::fstat(STDIN_FILENO, &info) == 0 &&
         (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || S_ISREG(info.st_mode));
}

RootKind KindOfOperand(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return RootKind::Folder;
  if (S_ISFIFO(info.st_mode)) return RootKind::Stream;  // a FIFO, <(...): read as '-' is
  return S_ISDIR(info.st_mode) ? RootKind::Folder : RootKind::File;
}

namespace {

class PosixSearchedFiles : public SearchedFiles {
 public:
  PosixSearchedFiles() {
    // Output sent to a file in the searched tree would be read back and
    // listed again: that file is left out of the search.
    struct stat stdoutInfo {};
    if (::fstat(STDOUT_FILENO, &stdoutInfo) == 0 && S_ISREG(stdoutInfo.st_mode))
      posix_.LeaveOut(stdoutInfo.st_dev, stdoutInfo.st_ino);
  }
  FileSystem& Files() override { return hinted_; }

 private:
  PosixFileSystem posix_;
  HintedFileSystem hinted_{posix_};
};

}  // namespace

std::unique_ptr<SearchedFiles> OpenSearchedFiles() { return std::make_unique<PosixSearchedFiles>(); }

}  // namespace trovask
