// A streaming writer of one JSON Lines object at a time, straight into a
// buffer whose room is kept from line to line: no value is built first.
//
// Strings are written as UTF-8 (only '"', '\\' and the control characters
// below U+0020 are escaped: \b \t \n \f \r by name, the others as \u00XX in
// lower-case hex). Hand-written rather than a library's writer, because the
// output's bytes are fixed: \u001f, not \u001F, and U+FFFD for each broken
// UTF-8 sequence of a message, one per maximal invalid subpart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace trovask {

class JsonLine {
 public:
  // Starts a new line (drops the last one) with its object's '{'.
  void Begin();
  // The object's '}' and the line feed; returns the whole line.
  std::string_view End();

  // A key of plain ASCII, written as it is. Inline, so that a literal key
  // is copied with its length known.
  void Key(std::string_view key) {
    Separate();
    char* out = Room(key.size() + 3);
    *out++ = '"';
    std::memcpy(out, key.data(), key.size());
    out[key.size()] = '"';
    out[key.size() + 1] = ':';
    size_ += key.size() + 3;
    needComma_ = false;  // the value follows the colon
  }
  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }

  // A string of UTF-8; should the bytes not be valid UTF-8 (a message naming
  // a file), each maximal invalid subpart becomes U+FFFD.
  void String(std::string_view bytes);
  // {"text":"..."} when the bytes are valid UTF-8, else {"bytes":"<base64>"}.
  void Data(std::string_view bytes);
  void Number(std::int64_t value);
  void Bool(bool value);
  // JSON already written by this writer (a cached value).
  void Raw(std::string_view json);

  // What the line holds so far, from `from` on.
  std::string_view Written(std::size_t from = 0) const { return {data_.get() + from, size_ - from}; }
  std::size_t Size() const { return size_; }

 private:
  void Open(char bracket);
  void Close(char bracket);
  void Separate() {
    if (needComma_) Put(',');
    needComma_ = true;
  }
  // Room for n more bytes at the end; Grow keeps what is written.
  char* Room(std::size_t n) { return size_ + n <= capacity_ ? data_.get() + size_ : Grow(n); }
  char* Grow(std::size_t n);
  void Put(char c) { *Room(1) = c, ++size_; }
  void Append(std::string_view bytes);
  // Writes the string's content (no quotes); false, with nothing written,
  // when the bytes are not valid UTF-8 and `lenient` is false.
  bool Escape(std::string_view bytes, bool lenient);

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  bool needComma_ = false;  // a value stands before, in the same object or array
};

// Base64 of the bytes (RFC 4648, with padding): 4 characters for every 3
// bytes begun, written to `out`; returns the end.
char* WriteBase64(std::string_view bytes, char* out);
std::string Base64(std::string_view bytes);

}  // namespace trovask
