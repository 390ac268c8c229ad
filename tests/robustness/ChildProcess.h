// Runs a piece of a test in a forked child: to drop root's rights, to lower a
// limit for one search only, or to stop a search that hangs instead of
// hanging the test. The child hands back a text; the parent checks it.
#pragma once

#include <functional>
#include <string>

namespace trovask::testing {

struct ChildResult {
  std::string Output;     // what the body returned
  bool Finished = false;  // the body returned and the child exited by itself
  bool TimedOut = false;  // the child was still running at the deadline and was killed
};

// Runs body in a child process. A child that is still running after
// deadlineSeconds is killed: a guard against hangs, not a speed check.
ChildResult RunInChild(const std::function<std::string()>& body, int deadlineSeconds = 120);

// In a child: become the unprivileged user "nobody" (uid and gid 65534) when
// running as root, so that file permissions apply. False when the rights
// could not be dropped.
bool DropToNobody();

}  // namespace trovask::testing
