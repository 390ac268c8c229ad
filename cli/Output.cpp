/*
 * Gathers small writes in a fixed buffer that Write, EndLine and the destructor drain through
 * Flush; only WriteAll reaches the descriptor and sets the error.
 */
#include "cli/Output.h"

#include <cstring>

#include "cli/OutputDevice.h"

namespace trovask {

// pipeCapacity_ reads mayBlock_, so mayBlock_ must stay declared before it.
Output::Output(int fd, std::size_t bufferSize, bool lineBuffered)
    : fd_(fd), buffer_(bufferSize), lineBuffered_(lineBuffered), mayBlock_(WritesMayWait(fd)),
      pipeCapacity_(mayBlock_ ? PipeCapacity(fd) : 0) {}

Output::~Output() { Flush(); }

void Output::WriteAll(const char* data, std::size_t size) {
  if (error_ == 0) error_ = mayBlock_ ? WriteWhenReady(fd_, pipeCapacity_, data, size) : WriteFully(fd_, data, size);
}

void Output::Write(std::string_view bytes) {
  if (error_ != 0 || bytes.empty()) return;
  if (used_ + bytes.size() > buffer_.size()) {
    Flush();
    // The flush above keeps the order; with a buffer of 0 every write leaves here.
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
    // Emptied even after a failure, so no byte is sent twice.
    used_ = 0;
  }
  return error_ == 0;
}

}  // namespace trovask
