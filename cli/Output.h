// Bytes to a file descriptor through a buffer of its own. Every write is
// retried after EINTR and after a short write, so that a signal can neither
// lose nor cut what was found (stdio drops its whole buffer on such an
// error). The first failure is kept; what comes after it is dropped.
// To a pipe, a socket or a terminal, a write that would wait for a reader
// waits so that the user's stop ends it (see StopWake): the output then
// ends where the reader stopped taking it, and Cancelled() tells.
#pragma once

#include <cerrno>
#include <cstddef>
#include <string_view>
#include <vector>

namespace trovask {

class Output {
 public:
  // bufferSize 0: every Write goes out at once. lineBuffered: each EndLine
  // flushes (for a terminal).
  Output(int fd, std::size_t bufferSize, bool lineBuffered = false);
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  void Write(std::string_view bytes);
  void Put(char c) { Write(std::string_view(&c, 1)); }
  // After a line's last byte: flushes when line-buffered.
  void EndLine();
  // False when any write has failed.
  bool Flush();

  bool Failed() const { return error_ != 0; }
  int Error() const { return error_; }  // the errno of the first failure
  // The user's stop ended a write that waited for room: no write error.
  bool Cancelled() const { return error_ == ECANCELED; }

 private:
  void WriteAll(const char* data, std::size_t size);

  int fd_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  bool lineBuffered_;
  bool mayBlock_;  // a pipe, socket or terminal: a write may wait for long
  std::size_t pipeCapacity_;  // of a pipe; 0 for anything else
  int error_ = 0;
};

// Writes all of the bytes to the descriptor, retrying as above; the errno
// of the failure, or 0.
int WriteFully(int fd, const char* data, std::size_t size);

}  // namespace trovask
