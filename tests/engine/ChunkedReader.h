// A file reader over a string that hands out its content in reads of at most
// `chunk` bytes, so that tests can put read edges anywhere.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/file/FileSystem.h"

namespace trovask::testing {

class ChunkedReader : public FileReader {
 public:
  explicit ChunkedReader(std::string content, std::size_t chunk = static_cast<std::size_t>(-1))
      : content_(std::move(content)), chunk_(chunk) {}
  std::size_t Read(unsigned char* buffer, std::size_t size) override {
    const std::size_t n = std::min({size, chunk_, content_.size() - offset_});
    std::memcpy(buffer, content_.data() + offset_, n);
    offset_ += n;
    return n;
  }
  bool ReadFailed() const override { return false; }
  bool Close() override { return true; }

 private:
  std::string content_;
  std::size_t chunk_;
  std::size_t offset_ = 0;
};

}  // namespace trovask::testing
