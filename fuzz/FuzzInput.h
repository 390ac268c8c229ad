// Takes a fuzzer's bytes apart: flags, lengths and texts, front to back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/api/SearchRequest.h"

namespace trovask::fuzzing {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::string Bytes(std::size_t count) {
    count = std::min(count, size_ - at_);
    std::string out(reinterpret_cast<const char*>(data_ + at_), count);
    at_ += count;
    return out;
  }
  std::string Rest() { return Bytes(size_ - at_); }

  // A search text of up to 255 characters: 0xFF and a byte give a character
  // above 255 (which no file byte can equal); a zero byte, which no input box
  // can hold, becomes 0x01.
  std::u16string SearchText() {
    std::u16string text;
    const std::string bytes = Bytes(Byte());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      if (b == 0xFF && i + 1 < bytes.size()) {
        text += static_cast<char16_t>(0x100 + static_cast<unsigned char>(bytes[++i]));
      } else {
        text += static_cast<char16_t>(b == 0 ? 1 : b);
      }
    }
    return text;
  }

  // The nine options from two bytes.
  SearchOptions Options() {
    const unsigned bits = Byte() | (Byte() << 8);
    SearchOptions o;
    bool* flags[] = {&o.IgnoreCase,  &o.LineNumbers,  &o.SearchSubs, &o.StringsInOrder, &o.ORedStrings,
                     &o.WholeWord,   &o.FileNameOnly, &o.DirectOrder, &o.IgnoreAt};
    for (int i = 0; i < 9; ++i) *flags[i] = (bits >> i) & 1;
    return o;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace trovask::fuzzing
