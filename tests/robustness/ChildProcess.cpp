/*
 * Forks, has the child send the body's text through a pipe, and reads it in the parent under a
 * deadline before reaping the child. Reading comes before waitpid because a child with more text
 * than the pipe holds would block in write and never exit. The parent closes its own write end
 * first, or the pipe would never report its end.
 */
#include "ChildProcess.h"

#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace trovask::testing {

namespace {

void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// Reads the child's text until it closes its end or the deadline passes.
bool ReadUntilClosed(int fd, std::string& out, std::chrono::steady_clock::time_point deadline) {
  char buffer[65536];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Worked out anew on each pass, so that neither EINTR nor a slow trickle of text can stretch
    // the total wait.
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return true;
    out.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

ChildResult RunInChild(const std::function<std::string()>& body, int deadlineSeconds) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid < 0) return {};
  if (pid == 0) {
    ::close(pipeFds[0]);
    // The _exit after this skips the exit handlers and the stdio buffers copied from the parent,
    // which could otherwise take effect twice.
    WriteAll(pipeFds[1], body());
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  ChildResult result;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(deadlineSeconds);
  result.TimedOut = !ReadUntilClosed(pipeFds[0], result.Output, deadline);
  ::close(pipeFds[0]);
  if (result.TimedOut) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.Finished = !result.TimedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return result;
}

bool DropToNobody() {
  constexpr uid_t Nobody = 65534;
  if (::geteuid() != 0) return true;  // permissions already apply
  // Groups and gid go first: once setuid has given up root, the process may no longer change them.
  return ::setgroups(0, nullptr) == 0 && ::setgid(Nobody) == 0 && ::setuid(Nobody) == 0 &&
         ::geteuid() == Nobody;
}

}  // namespace trovask::testing
