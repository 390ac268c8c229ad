// trovask-cli under faults, with real processes: a full disk, a reader that
// stalls while Ctrl-C comes, its own output fed back into the searched tree.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "RunCli.h"
#include "TempTree.h"

namespace trovask::testing {
namespace {

std::string Lines(int count, const std::string& text) {
  std::string all;
  for (int i = 0; i < count; ++i) all += text + " " + std::to_string(i) + "\n";
  return all;
}

TEST(TrovaskCliFaults, AFullDiskEndsTheSearchWithAWriteErrorAndStatus2) {
  TempTree tree;
  tree.File("a.txt", Lines(100, "needle"));
  for (const char* format : {"--format=listing", "--format=grep", "--format=json"}) {
    const Outcome r = RunCli(tree.Path(), {format, tree.Path(), "*.txt", "needle"}, "/dev/full");
    EXPECT_EQ(r.status, 2) << format;
    EXPECT_EQ(r.err.find("trovask-cli: write error: No space left on device\n"), 0u) << format << ": " << r.err;
  }
}

TEST(TrovaskCliFaults, HelpAndVersionReportAFailedWrite) {
  TempTree tree;
  for (const char* flag : {"--help", "--version"}) {
    const Outcome r = RunCli(tree.Path(), {flag}, "/dev/full");
    EXPECT_EQ(r.status, 2) << flag;
    EXPECT_EQ(r.err, "trovask-cli: write error: No space left on device\n") << flag;
  }
}

// The tool's exit status behind `| head -1`, with SIGPIPE as the shell leaves
// it or ignored; stderr to errPath.
int StatusBehindHead(const TempTree& tree, bool ignorePipeSignal, const std::string& errPath) {
  const std::string statusPath = tree.Path(".status");
  const std::string inner = std::string(ignorePipeSignal ? "trap '' PIPE; " : "") +
                            CliCommand({"-r", tree.Path(), "*.txt", "needle"}) + " 2>" + Quote(errPath) +
                            "; echo $? >" + Quote(statusPath);
  const std::string command = "sh -c " + Quote("(" + inner + ") | head -1 >/dev/null");
  if (std::system(command.c_str()) != 0) return -1;
  return std::stoi(Slurp(statusPath));
}

TEST(TrovaskCliFaults, AClosedPipeEndsTheToolQuietlyOrWithAWriteErrorWhenSigpipeIsIgnored) {
  TempTree tree;
  for (int i = 0; i < 20; ++i) tree.File("d" + std::to_string(i) + "/a.txt", Lines(2000, "needle"));
  const std::string err = tree.Path(".err");
  EXPECT_EQ(StatusBehindHead(tree, false, err), 128 + SIGPIPE);
  EXPECT_EQ(Slurp(err), "");
  EXPECT_EQ(StatusBehindHead(tree, true, err), 2);
  EXPECT_EQ(Slurp(err).find("trovask-cli: write error: Broken pipe\n"), 0u) << Slurp(err);
}

TEST(TrovaskCliFaults, UsageErrorIsOneLineAndAPointerToHelp) {
  TempTree tree;
  const Outcome r = RunCli(tree.Path(), {"--nope", tree.Path(), "*.txt", "x"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "trovask-cli: unknown flag '--nope'\nTry 'trovask-cli --help'.\n");
  EXPECT_EQ(r.out, "");
  const Outcome missing = RunCli(tree.Path(), {"-rn", tree.Path()});
  EXPECT_EQ(missing.err, "trovask-cli: expected PATH FILE STRINGS, got 1 argument\nTry 'trovask-cli --help'.\n");
}

// A cut text would be another search, whose answer would pass for this one's.
TEST(TrovaskCliFaults, StringsLongerThan500CharactersAreAUsageError) {
  TempTree tree;
  tree.File("a.txt", "alpha\n");
  const std::string strings = "alpha" + std::string(495, ' ') + "omega";
  const Outcome r = RunCli(tree.Path(), {"--format=grep", tree.Path(), "a.txt", strings});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "trovask-cli: STRINGS holds 505 characters; at most 500 are allowed\nTry 'trovask-cli --help'.\n");
  const Outcome fits = RunCli(tree.Path(), {"--format=grep", tree.Path(), "a.txt", strings.substr(0, 500)});
  EXPECT_EQ(fits.status, 0);
  EXPECT_EQ(fits.err, "");
}

// A tree of 40 folders with 300 matching lines each: far more than a pipe
// and the tool's buffer hold.
void ManyMatches(const TempTree& tree) {
  for (int folder = 0; folder < 40; ++folder) {
    const std::string name = "d" + std::to_string(100 + folder);
    tree.File(name + "/f.txt", Lines(300, "needle in folder " + name + ", a line long enough to fill pipes"));
  }
}

// Waits until the tool stalls in a write: the pipe holds data and has stopped
// filling.
void WaitUntilTheWriterStalls(int pipe) {
  int last = -1, steady = 0;
  for (int i = 0; i < 4000 && steady < 40; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    int queued = 0;
    ::ioctl(pipe, FIONREAD, &queued);
    steady = queued > 0 && queued == last ? steady + 1 : 0;
    last = queued;
  }
}

// Runs the search, stalls its reader, presses Ctrl-C, waits for the tool to
// end while its reader still stalls, then reads what went out.
Outcome InterruptedWhileStalled(const TempTree& tree, const std::vector<std::string>& args) {
  RunningCli cli(args, tree.Path(".err2"));
  WaitUntilTheWriterStalls(cli.Out());
  cli.Signal(SIGINT);
  Outcome r;
  r.status = cli.Wait();
  r.out = cli.ReadAll();
  r.err = Slurp(tree.Path(".err2"));
  return r;
}

// What came out is a beginning of the uninterrupted run's output, more than
// the pipe held before it stalled, and far from all of it.
void ExpectPrefixOfWholeRun(const std::string& found, const std::string& whole) {
  EXPECT_EQ(whole.compare(0, found.size(), found), 0) << "nothing lost or changed before the end";
  EXPECT_GT(found.size(), 4096u);
  EXPECT_LT(found.size(), whole.size() / 2) << "the walk ended early";
}

// A stalled reader holds the tool in a write: Ctrl-C ends that write and the
// run at once, and the summary, which stdout cannot take, goes to stderr.
TEST(TrovaskCliFaults, CtrlCWhileTheReaderStallsEndsTheWriteAndTheRun) {
  TempTree tree;
  ManyMatches(tree);
  for (const std::string format : {"--format=listing", "--format=grep", "--format=json"}) {
    SCOPED_TRACE(format);
    const std::vector<std::string> args{format, "-r", "-n", tree.Path(), "*.txt", "needle"};
    const Outcome whole = RunCli(tree.Path(), args);
    ASSERT_EQ(whole.status, 0);
    const Outcome stopped = InterruptedWhileStalled(tree, args);
    EXPECT_EQ(stopped.status, 130);
    ExpectPrefixOfWholeRun(stopped.out, whole.out);
    EXPECT_TRUE(stopped.err.ends_with(" Files -- SEARCH INTERRUPTED\n")) << stopped.err;
    EXPECT_EQ(stopped.err.find("write error"), std::string::npos) << stopped.err;
  }
}

// A run waiting for standard input ends at the signal, not at the input's end.
TEST(TrovaskCliFaults, ASignalEndsAWaitForStandardInput) {
  TempTree tree;
  for (const auto& [signal, status] : {std::pair{"INT", 130}, std::pair{"TERM", 143}, std::pair{"HUP", 129}}) {
    SCOPED_TRACE(signal);
    const std::string out = tree.Path(".out"), fifo = tree.Path(".fifo");
    // The writer keeps the pipe open for long; the tool reads it as its standard input.
    const std::string script = "rm -f " + Quote(fifo) + "; mkfifo " + Quote(fifo) + "; (printf 'foo first\\n'; exec sleep 30) >" +
                               Quote(fifo) + " & writer=$!; " + CliCommand({"--format=grep", "-e", "foo"}) + " <" +
                               Quote(fifo) + " >" + Quote(out) + " 2>/dev/null & pid=$!; sleep 0.5; kill -" + signal +
                               " $pid; wait $pid; echo $? >" + Quote(tree.Path(".status")) + "; kill $writer";
    ASSERT_EQ(std::system(("sh -c " + Quote(script)).c_str()), 0);
    EXPECT_EQ(std::stoi(Slurp(tree.Path(".status"))), status);
    EXPECT_EQ(Slurp(out), "(standard input):foo first\n") << "what came before the signal is listed";
  }
}

TEST(TrovaskCliFaults, OutputTeedIntoTheSearchedFolderCannotKeepTheSearchRunning) {
  TempTree tree;
  tree.File("a.txt", Lines(20000, "needle"));  // far more than the tool buffers
  tree.File("results.txt", "");                // listed with the folder, then filled by tee
  // The file size limit (20 MB) keeps a search that feeds on itself from
  // filling the disk before the time guard ends it.
  const std::string command = "timeout 60 sh -c " +
                              Quote("ulimit -f 40000; " + CliCommand({tree.Path(), "*.txt", "needle"}) +
                                    " | tee " + Quote(tree.Path("results.txt")) + " >/dev/null") +
                              " 2>/dev/null";
  const int status = ExitStatus(std::system(command.c_str()));
  EXPECT_EQ(status, 0) << "the search fed on its own output until a guard stopped it";
  EXPECT_LT(Slurp(tree.Path("results.txt")).size(), 10'000'000u);
}

// Under a low limit on open files every file is still searched: the
// search holds its threads to what the limit leaves room for.
TEST(TrovaskCliFaults, ALowLimitOnOpenFilesLeavesNoFileOut) {
  TempTree tree;
  for (int i = 0; i < 200; ++i) tree.File("d" + std::to_string(i % 8) + "/f" + std::to_string(i) + ".txt", "a hit\n");
  const auto run = [&](std::vector<std::string> flags) {
    flags.insert(flags.end(), {"-r", "-c", tree.Path(), "*.txt", "hit"});
    return CommandOutput("sh -c " + Quote("ulimit -n 16; " + CliCommand(flags)) + " 2>&1");
  };
  const std::string alone = run({"-j1"});
  EXPECT_NE(alone.find("200 Matching Lines in 200 Files"), std::string::npos) << alone;
  for (const char* threads : {"-j4", "-j16"}) EXPECT_EQ(run({threads}), alone) << threads;
  const std::string told = run({"--verbose", "-j16"});
  EXPECT_NE(told.find("trovask-cli: 2 threads instead of 16: the limit on open files leaves room for no more\n"),
            std::string::npos)
      << told;
}

// Runs trovask-cli with a pseudo-terminal for its stdout and stderr; what it
// wrote there, without the terminal's CRs.
std::string RunOnTerminal(const std::vector<std::string>& args) {
  int terminal = -1;
  const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid == 0) {
    std::vector<char*> argv{const_cast<char*>(TROVASK_CLI)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(TROVASK_CLI, argv.data());
    ::_exit(127);
  }
  std::string out;
  if (pid < 0) return out;
  char buffer[4096];
  for (ssize_t got; (got = ::read(terminal, buffer, sizeof buffer)) > 0;) out.append(buffer, std::size_t(got));
  ::waitpid(pid, nullptr, 0);
  ::close(terminal);
  std::erase(out, '\r');
  return out;
}

// A file's ESC, BEL and a byte read as U+009B (CSI) cannot drive the
// terminal the listing goes to; piped, the listing keeps them. A name's
// controls in an error line on stderr are escaped in every format.
TEST(TrovaskCliFaults, ControlsInListedLinesAndNamesCannotDriveATerminal) {
  TempTree tree;
  tree.File("a.txt", "needle \x1B[31mred\x07 \x9B" "2J tab\there\n");
  const std::vector<std::string> args{tree.Path(), "a.txt", "needle"};
  const std::string shown = RunOnTerminal(args);
  EXPECT_NE(shown.find("needle ?[31mred? ?2J tab\there\n"), std::string::npos) << shown;
  EXPECT_EQ(shown.find('\x1B'), std::string::npos);
  const Outcome piped = RunCli(tree.Path(), args);
  EXPECT_NE(piped.out.find("needle \x1B[31mred\x07 \xC2\x9B" "2J tab\there\n"), std::string::npos) << piped.out;

  const std::string missing = tree.Path("gone\x1B[2J");
  for (const char* format : {"--format=grep", "--format=json"}) {
    const Outcome r = RunCli(tree.Path(), {format, "-e", "needle", missing});
    EXPECT_EQ(r.err, "trovask-cli: " + tree.Path("gone\\x1B[2J") + ": No such file or directory\n") << format;
  }
}

}  // namespace
}  // namespace trovask::testing
