// trovask-cli stopped by a signal while it reads a huge file or walks a huge
// folder: the run ends at the next read or the next file, writes what was
// listed and its summary, and exits 128 plus the signal's number. And
// procfs, whose files of unknown size and links to open descriptors once
// held a run for minutes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "RunCli.h"
#include "TempTree.h"

namespace trovask::testing {
namespace {

constexpr char Rule[] = "____________________________________________________\n";

// The run's closing lines: the summary, marked interrupted, then the rule.
void ExpectInterruptedEnd(const std::string& out) {
  const std::size_t summary = out.rfind(" Matching Lines in ");
  ASSERT_NE(summary, std::string::npos) << out.substr(0, 2000);
  const std::size_t end = out.find('\n', summary);
  EXPECT_EQ(out.substr(end - 22, 22), " -- SEARCH INTERRUPTED");
  EXPECT_EQ(out.substr(end + 1), std::string(Rule) + "\n");
}

// Reads the tool's stdout until `seen` appears (or stdout ends), or with
// nothing to see waits a moment; then sends the signal and reads the rest.
Outcome SignalWhenSeen(const std::vector<std::string>& args, const std::string& errPath, const std::string& seen,
                       int signal) {
  RunningCli cli(args, errPath);
  Outcome r;
  char buffer[4096];
  ssize_t got = 0;
  if (seen.empty()) ::usleep(300 * 1000);
  while (!seen.empty() && r.out.find(seen) == std::string::npos &&
         (got = ::read(cli.Out(), buffer, sizeof buffer)) > 0)
    r.out.append(buffer, static_cast<std::size_t>(got));
  cli.Signal(signal);
  r.out += cli.ReadAll();
  r.status = cli.Wait();
  r.err = Slurp(errPath);
  return r;
}

// A file of a terabyte (sparse: it takes no room) holds the run: read whole,
// it would take many minutes. The file after it is never opened.
TEST(TrovaskCliInterrupt, EachSignalEndsTheReadOfAHugeFileAndExitsWithItsNumber) {
  TempTree tree;
  tree.File("a.txt", "needle in a\n");
  const std::string huge = tree.File("b.bin", "");
  ASSERT_EQ(::truncate(huge.c_str(), off_t{1} << 40), 0);
  tree.File("c.txt", "needle in c\n");
  for (const bool subfolders : {false, true}) {
    for (const auto& [signal, status] : std::vector<std::pair<int, int>>{{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}}) {
      SCOPED_TRACE("signal " + std::to_string(signal) + (subfolders ? " with -r" : ""));
      std::vector<std::string> args{tree.Path(), "*", "needle"};
      if (subfolders) args.insert(args.begin(), "-r");
      const Outcome r = SignalWhenSeen(args, tree.Path(".err"), "", signal);
      EXPECT_EQ(r.status, status);
      EXPECT_EQ(r.out.find("needle in c"), std::string::npos) << "no file after the Stop is listed";
      ExpectInterruptedEnd(r.out);
    }
  }
}

// 100,000 files; the tool writes each file's heading and line as it goes,
// and stalls once the pipe is full: the Stop comes with most files unread.
TEST(TrovaskCliInterrupt, SignalInAFolderOfAHundredThousandFilesEndsTheRunAtTheNextFile) {
  TempTree tree;
  const std::string folder = tree.Folder("many");
  for (int i = 0; i < 100000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "many/f%06d.txt", i);
    tree.File(name, "needle\n");
  }
  for (const std::string threads : {"-j1", "-j4"}) {
    SCOPED_TRACE(threads);
    const Outcome r = SignalWhenSeen({threads, folder, "*.txt", "needle"}, tree.Path(".err"), "f000000.txt", SIGINT);
    EXPECT_EQ(r.status, 130);
    std::size_t headings = 0;
    for (std::size_t at = 0; (at = r.out.find(".txt:\n", at)) != std::string::npos; ++at) ++headings;
    EXPECT_GT(headings, 0u);
    EXPECT_LT(headings, 50000u) << "the run went on long after the Stop";
    ExpectInterruptedEnd(r.out);
  }
}

// Its links to open descriptors led the workers to the files they held open
// themselves (/proc/self/pagemap reads as 256 GiB); it ended after minutes
// in most runs with two threads or more.
TEST(TrovaskCliInterrupt, ProcOfItsOwnProcessIsSearchedWithinSecondsEveryTime) {
  TempTree scratch;
  for (int run = 0; run < 10; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const std::string command = "timeout 60 " + CliCommand({"-r", "-j4", "/proc/self", "*", "x"}) + " >" +
                                Quote(scratch.Path(".out")) + " 2>/dev/null </dev/null";
    const int status = ExitStatus(std::system(command.c_str()));
    EXPECT_NE(status, 124) << "the search of /proc/self ran for a minute";
    EXPECT_NE(Slurp(scratch.Path(".out")).find(" Matching Lines in "), std::string::npos);
  }
}

}  // namespace
}  // namespace trovask::testing
