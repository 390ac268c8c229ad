/*
 * Collects small writes in one buffer and passes them to write(2) in order. Write, EndLine and the
 * destructor drain it through Flush, and WriteAll sends nothing more after the first error.
 * Nothing here locks.
 */
#include "cli/Output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace trovask {

int WriteFully(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return EIO;  // a device that takes nothing would loop for ever
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

Output::Output(int fd, std::size_t bufferSize, bool lineBuffered)
    : fd_(fd), buffer_(bufferSize), lineBuffered_(lineBuffered) {}

Output::~Output() { Flush(); }

void Output::WriteAll(const char* data, std::size_t size) {
  if (error_ == 0) error_ = WriteFully(fd_, data, size);
}

void Output::Write(std::string_view bytes) {
  if (error_ != 0 || bytes.empty()) return;
  // Flushing first keeps the order: with 8 of 10 bytes used, 5 more send the 8 and are then
  // buffered, while 10 or more go straight out.
  if (used_ + bytes.size() > buffer_.size()) {
    Flush();
    if (bytes.size() >= buffer_.size()) {
      WriteAll(bytes.data(), bytes.size());
      return;
    }
  }
  std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void Output::EndLine() {
  if (lineBuffered_) Flush();
}

bool Output::Flush() {
  if (used_ > 0) {
    WriteAll(buffer_.data(), used_);
    // Emptied after a failure too, so those bytes are not retried.
    used_ = 0;
  }
  return error_ == 0;
}

}  // namespace trovask
