/*
 * Runs one index command and turns its outcome into an exit status: building an index, listing the
 * stored ones, or deleting one. Reports go to standard output, while progress, failures and the
 * notes after a search go to standard error, so piped output holds results alone. A build resolves
 * its folder inside IndexTree; a drop resolves it here, because the index file's path is derived
 * from the folder's.
 */
#include "cli/IndexCommands.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/index/IndexBuilder.h"
#include "engine/index/IndexStore.h"

namespace trovask {

namespace {

constexpr int Done = 0, Failed = 2;

int Fail(const std::string& what) {
  std::fprintf(stderr, "trovask-cli: %s\n", what.c_str());
  return Failed;
}

// Decimal megabytes with one digit: 1,500,000 bytes give "1.5 MB", and a few hundred bytes give
// "0.0 MB".
std::string Megabytes(std::uint64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
  return text;
}

int Build(FileSystem& files, const std::string& path, unsigned threads) {
  IndexProgress progress;
  // Progress rewrites one line with a carriage return, which makes sense on a terminal alone;
  // otherwise the callback stays empty.
  const bool terminal = ::isatty(STDERR_FILENO) == 1;
  if (terminal) {
    progress = [](std::uint64_t done, std::uint64_t total) {
      std::fprintf(stderr, "\rindexing: %llu of %llu files read", static_cast<unsigned long long>(done),
                   static_cast<unsigned long long>(total));
      std::fflush(stderr);
    };
  }
  const auto started = std::chrono::steady_clock::now();
  std::string root, reason;
  IndexBuildReport report;
  const bool built = IndexTree(files, path, threads, progress, root, report, reason);
  // Erases the progress line, so that the report or error below starts on a clean one.
  if (terminal) std::fprintf(stderr, "\r\033[K");
  // Tested before the result: an empty root means the folder was not resolved, so the message must
  // name the path as given.
  if (root.empty()) return Fail(path + ": cannot find folder (" + reason + ")");
  if (!built) return Fail("cannot write the index of " + root + ": " + reason + " (the index so far is kept)");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("%s\n", DescribeIndexBuild(root, report, seconds).c_str());
  return Done;
}

int Status() {
  const auto indexes = ListIndexes();
  if (indexes.empty()) std::printf("no index in %s\n", IndexFolder().c_str());
  for (const IndexListing& index : indexes) {
    // An unreadable index is listed with its problem and the loop goes on; the status stays 0.
    if (!index.Problem.empty()) {
      std::printf("%s: cannot be read (%s)\n", index.Path.c_str(), index.Problem.c_str());
      continue;
    }
    // Nanoseconds to whole seconds, the fraction dropped: 1,700,000,000,900,000,000 becomes
    // 1,700,000,000.
    const std::time_t built = static_cast<std::time_t>(index.BuiltNs / 1'000'000'000);
    char when[32] = "";
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", std::localtime(&built));
    std::printf("%s: %llu files indexed, index %s for %s of text, built %s (%s)\n", index.Root.c_str(),
                static_cast<unsigned long long>(index.Files), Megabytes(index.Size).c_str(),
                Megabytes(index.TextBytes).c_str(), when, index.Path.c_str());
  }
  return Done;
}

int Drop(const std::string& path) {
  const std::string real = RealFolder(path);
  const std::string& root = real.empty() ? path : real;  // unresolved: named as given
  if (::unlink(IndexPathOf(root).c_str()) != 0) return Fail(root + ": no index");
  return Done;
}

}  // namespace

int RunIndexCommand(const ConsoleArguments& args, FileSystem& files) {
  switch (args.Index) {
    case IndexCommand::Build: return Build(files, args.IndexPath, args.Threads);
    case IndexCommand::Status: return Status();
    case IndexCommand::Drop: return Drop(args.IndexPath);
    case IndexCommand::None: break;
  }
  return Failed;
}

void ReportIndexUse(const IndexUse& use, bool verbose) {
  for (const std::string& note : use.Notes) std::fprintf(stderr, "trovask-cli: %s\n", note.c_str());
  if (verbose && use.Used)
    std::fprintf(stderr, "trovask-cli: the index let the search leave %lld files unread\n",
                 static_cast<long long>(use.FilesSkipped));
}

}  // namespace trovask
