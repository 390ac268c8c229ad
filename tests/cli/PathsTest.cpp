// trovask-cli aimed with -e and -g: files, several folders, standard input,
// the current folder, and folders that cannot be searched, in each format.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "RunCli.h"
#include "TempTree.h"

namespace trovask::testing {
namespace {

// Runs a shell command line in the tree's folder; stdout and stderr are kept.
Outcome Shell(const TempTree& tree, const std::string& line) {
  const std::string out = tree.Path() + "/.out", err = tree.Path() + "/.err";
  // The redirections bind to the last command of the line, so in "echo x | cli" it is the output
  // of cli that lands in .out and .err.
  const std::string command = "cd " + Quote(tree.Path()) + " && " + line + " >.out 2>.err";
  const int raw = std::system(command.c_str());
  return {Slurp(out), Slurp(err), ExitStatus(raw)};
}

// Gives the bare command as text, so that a test can put a pipe before it or a redirection after
// it.
std::string Cli(const std::vector<std::string>& args) { return CliCommand(args); }

// The framework builds a new fixture for each test, so each starts from a fresh tree.
// src/build/gen.c is there to be shut out by a mask, and notes.txt to be named outright.
class PathsTest : public ::testing::Test {
 protected:
  PathsTest() {
    tree.File("src/a.c", "int needle;\n");
    tree.File("src/a.h", "no\nneedle here\n");
    tree.File("src/build/gen.c", "needle gen\n");
    tree.File("include/b.h", "needle b\n");
    tree.File("notes.txt", "needle notes\n");
  }
  TempTree tree;
};

// Results follow the order of the operands, with standard input in its place between src and
// include. notes.txt is searched although no mask of -g fits it, and !build/ keeps gen.c out.
TEST_F(PathsTest, AFileTwoFoldersAndStandardInputInTheGrepFormat) {
  const auto r = Shell(tree, "printf 'hay\\nneedle piped\\n' | " +
                                 Cli({"--format=grep", "-n", "-r", "-e", "needle", "-g", "*.c;*.h;!build/", "notes.txt",
                                      "src", "-", "include"}));
  EXPECT_EQ(r.out,
            "notes.txt:1:needle notes\n"
            "src/a.c:1:int needle;\n"
            "src/a.h:2:needle here\n"
            "(standard input):2:needle piped\n"
            "include/b.h:1:needle b\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

// Without a PATH the kind of standard input decides: a pipe is searched, /dev/null is not and the
// current folder is taken instead.
TEST_F(PathsTest, NoOperandSearchesAPipeOrElseTheCurrentFolderWithoutADotPrefix) {
  const auto piped = Shell(tree, "echo 'a needle' | " + Cli({"--format=grep", "-e", "needle"}));
  EXPECT_EQ(piped.out, "(standard input):a needle\n");
  // Without </dev/null the command would inherit the test runner's own standard input, and a pipe
  // there would be searched in place of the folder.
  const auto here = Shell(tree, Cli({"--format=grep", "-r", "-e", "needle", "-g", "*.h"}) + " </dev/null");
  EXPECT_EQ(here.out, "include/b.h:needle b\nsrc/a.h:needle here\n");
}

// Standard input is read to its end, far past the 1 MiB that files of
// unknown size get: a pipe whole, a regular file up to its size.
TEST_F(PathsTest, StandardInputIsReadWholeFromAPipeOrAFile) {
  // The numbers 1 to 300000 take 1988895 bytes with their line feeds, and 299999 starts at byte
  // 1988881. A read that ended at 1048576 bytes would miss it.
  const std::string last = "(standard input):299999\n";
  const auto piped = Shell(tree, "seq 1 300000 | " + Cli({"--format=grep", "-e", "299999"}));
  EXPECT_EQ(piped.out, last);
  EXPECT_EQ(piped.status, 0);
  const auto redirected = Shell(tree, "seq 1 300000 >.numbers && " + Cli({"--format=grep", "-e", "299999"}) + " <.numbers");
  EXPECT_EQ(redirected.out, last);
  const auto listed = Shell(tree, "seq 1 300000 | " + Cli({"-e", "299999", "-"}));
  EXPECT_EQ(listed.out.find("FILES OF UNKNOWN SIZE"), std::string::npos) << "nothing was cut";
  EXPECT_NE(listed.out.find("1 Matching Lines in 1 Files"), std::string::npos) << listed.out;
}

// Other programs' child processes often get a socketpair, not a pipe, as
// their standard input: with no PATH it is searched, not the current folder.
TEST_F(PathsTest, ASocketOnStandardInputIsSearched) {
  int ends[2];
  // Close-on-exec matters in the child: dup2 clears the flag on its copy, so standard input
  // survives the exec while both original ends close. If the child kept ends[0], it would never
  // see the end of its input.
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  // A decoy: this line in the output would mean that the folder was searched instead of the
  // socket.
  tree.File("in-the-folder.txt", "needle in the folder\n");
  const std::string out = tree.Path(".socket-out");
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(ends[1], STDIN_FILENO);
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, STDOUT_FILENO);
    // The child leaves by _exit, so it runs none of the test program's exit handlers; 126 and 127
    // tell a failed chdir from a failed exec.
    if (::chdir(tree.Path().c_str()) != 0) ::_exit(126);
    ::execl(TROVASK_CLI, TROVASK_CLI, "--format=grep", "-e", "needle", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(ends[1]);
  const std::string text = "hay\nneedle from the socket\n";
  ASSERT_EQ(::write(ends[0], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(ends[0]);
  // Waiting comes before reading the output file, which is complete only once the child has ended.
  int raw = 0;
  ::waitpid(child, &raw, 0);
  EXPECT_EQ(ExitStatus(raw), 0);
  EXPECT_EQ(Slurp(out), "(standard input):needle from the socket\n");
}

// A named pipe given as PATH (a FIFO, or bash's <(...) as /dev/fd/N) is read
// to its end, as '-' is, and shown by its name.
TEST_F(PathsTest, ANamedPipeOperandIsReadAsStandardInputIs) {
  // The writer runs in the background because opening a FIFO for writing blocks until a reader
  // opens it; in the foreground the search would never start.
  const auto fifo = Shell(tree, "mkfifo .pipe && (printf 'hay\\nneedle in a pipe\\n' >.pipe &) && " +
                                    Cli({"--format=grep", "-n", "-e", "needle", ".pipe"}));
  EXPECT_EQ(fifo.out, ".pipe:2:needle in a pipe\n");
  EXPECT_EQ(fifo.status, 0);
  // <(...) needs bash, while std::system uses the plain shell. The numbers put the needle at byte
  // 1988895, again far past 1 MiB.
  const auto substituted =
      Shell(tree, "bash -c " + Quote(Cli({"--format=grep", "-e", "needle"}) + " <(seq 1 300000; echo needle)"));
  // The number in /dev/fd/N is not fixed, so the check leaves out the name.
  EXPECT_NE(substituted.out.find(":needle\n"), std::string::npos) << substituted.out << substituted.err;
  EXPECT_EQ(substituted.err, "");
}

// The same two places in both formats: the listing heads each group of lines with the name, JSON
// repeats it as the path of each match.
TEST_F(PathsTest, TheListingAndJsonFormatsNameEachPlace) {
  const auto listing = Shell(tree, "echo needle | " + Cli({"-e", "needle", "notes.txt", "-"}));
  EXPECT_EQ(listing.out,
            "notes.txt:\n\nneedle notes\n\n"
            "(standard input):\n\nneedle\n\n"
            "2 Matching Lines in 2 Files\n____________________________________________________\n\n");
  EXPECT_EQ(listing.status, 0);
  const auto json = Shell(tree, "echo needle | " + Cli({"--format=json", "-e", "needle", "notes.txt", "-"}));
  EXPECT_NE(json.out.find(R"({"type":"match","path":{"text":"notes.txt"})"), std::string::npos) << json.out;
  // The delimiter j is needed because the text itself holds )" after "standard input", which would
  // end a plain raw string.
  EXPECT_NE(json.out.find(R"j({"type":"match","path":{"text":"(standard input)"})j"), std::string::npos) << json.out;
}

// One output format and the exact text that it puts on standard error for the missing folder.
struct MissingCase {
  const char* format;
  std::string err;
};

// A missing folder does not end the run: notes.txt after it is still searched, yet the status is 2
// in spite of the match. In the listing format the totals go to standard error too.
TEST_F(PathsTest, AFolderThatCannotBeSearchedIsAnErrorWithStatus2) {
  const MissingCase cases[] = {
      {"listing", "CANNOT FIND FOLDER: Cannot find folder nowhere (No such file or directory)\n"
                  "1 Matching Lines in 1 Files\n"},
      {"grep", "trovask-cli: nowhere: No such file or directory\n"},
      {"json", "trovask-cli: nowhere: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    const auto r = Shell(tree, Cli({std::string("--format=") + c.format, "-e", "needle", "nowhere", "notes.txt"}));
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("needle notes"), std::string::npos) << "the next operand is still searched";
  }
  const auto json = Shell(tree, Cli({"--format=json", "-e", "needle", "nowhere"}));
  EXPECT_NE(json.out.find(R"({"type":"error","path":{"text":"nowhere"},"message":"No such file or directory"})"),
            std::string::npos)
      << json.out;
  // The three-operand form: a file where the folder should be.
  const auto file = Shell(tree, Cli({"--format=grep", "notes.txt", "*", "needle"}));
  EXPECT_EQ(file.err, "trovask-cli: notes.txt: Not a directory\n");
  EXPECT_EQ(file.status, 2);
}

TEST_F(PathsTest, ErrorPathsCarryTheMaskAsTyped) {
  const auto grep = Shell(tree, Cli({"--format=grep", "src", "*.md", "needle"}));
  EXPECT_EQ(grep.err, "trovask-cli: src/*.md: No such file or directory\n");
  const auto listing = Shell(tree, Cli({"src", "*.md", "needle"}));
  EXPECT_EQ(listing.out.substr(0, listing.out.find('\n')), "Cannot find file(s) named src/*.md");
}

}  // namespace
}  // namespace trovask::testing
