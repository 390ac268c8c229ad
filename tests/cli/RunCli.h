// trovask-cli run as a user runs it: through the shell, or started with its
// stdout on a pipe that the test reads when it chooses.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace trovask::testing {

struct Outcome {
  std::string out;
  std::string err;
  int status = -1;  // the exit status; -1 when ended by a signal
};

inline std::string Quote(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::string CliCommand(const std::vector<std::string>& args) {
  std::string command = Quote(TROVASK_CLI);
  for (const auto& a : args) command += " " + Quote(a);
  return command;
}

inline int ExitStatus(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1; }

// What a shell command line writes to stdout.
inline std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, got);
    ::pclose(pipe);
  }
  return out;
}

// Runs the tool with stdout and stderr into files beside `scratch` (a folder
// the search does not look into), or stdout to `stdoutTo` when given.
inline Outcome RunCli(const std::string& scratch, const std::vector<std::string>& args,
                      const std::string& stdoutTo = "") {
  const std::string out = scratch + "/.out", err = scratch + "/.err";
  const std::string command = CliCommand(args) + " >" + Quote(stdoutTo.empty() ? out : stdoutTo) +
                              " 2>" + Quote(err) + " </dev/null";
  const int raw = std::system(command.c_str());
  return {stdoutTo.empty() ? Slurp(out) : "", Slurp(err), ExitStatus(raw)};
}

// The tool started with its stdout on a pipe; stderr goes to a file.
class RunningCli {
 public:
  RunningCli(const std::vector<std::string>& args, const std::string& errPath) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(fds[1], STDOUT_FILENO);
      const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(err, STDERR_FILENO);
      std::vector<char*> argv{const_cast<char*>(TROVASK_CLI)};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(TROVASK_CLI, argv.data());
      ::_exit(127);
    }
    ::close(fds[1]);
    out_ = fds[0];
  }
  ~RunningCli() {
    if (out_ >= 0) ::close(out_);
    if (pid_ > 0 && !waited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  RunningCli(const RunningCli&) = delete;
  RunningCli& operator=(const RunningCli&) = delete;

  int Out() const { return out_; }
  void Signal(int signal) const { ::kill(pid_, signal); }
  // Reads stdout to its end.
  std::string ReadAll() const {
    std::string all;
    char buffer[65536];
    ssize_t got;
    while ((got = ::read(out_, buffer, sizeof buffer)) > 0) all.append(buffer, static_cast<std::size_t>(got));
    return all;
  }
  int Wait() {
    int raw = 0;
    ::waitpid(pid_, &raw, 0);
    waited_ = true;
    return ExitStatus(raw);
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  bool waited_ = false;
};

}  // namespace trovask::testing
