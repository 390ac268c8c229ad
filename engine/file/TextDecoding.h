// A file's text as the search reads it: a file that begins with a UTF-16
// byte-order mark (LE or BE) is read as its UTF-8 text, and a UTF-8
// byte-order mark is not part of the first line. Any other file is handed
// on as it is, read for read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/file/FileSystem.h"

namespace trovask {

// Used for one file after another, so that a search makes no allocation
// for it per file.
class DecodingReader : public FileReader {
 public:
  DecodingReader() = default;
  explicit DecodingReader(FileReader& inner) { Start(inner); }
  // Reads the file from its start; it outlives the reading.
  void Start(FileReader& inner);

  std::size_t Read(unsigned char* buffer, std::size_t size) override;
  bool ReadFailed() const override { return inner_->ReadFailed(); }
  bool Close() override { return inner_->Close(); }
  int Error() const override { return inner_->Error(); }
  bool Cut() const override { return inner_->Cut(); }
  bool Interrupted() const override { return inner_->Interrupted(); }
  // The text's size differs from the file's once a mark is found.
  std::uint64_t SizeAtOpen() const override { return mode_ == Mode::AsItIs ? inner_->SizeAtOpen() : 0; }

  // What the first bytes said; known after the first Read.
  enum class Mode : std::uint8_t { Unknown, AsItIs, Utf8Marked, Utf16Le, Utf16Be };
  Mode Found() const { return mode_; }
  // The file has no mark but its first bytes look like UTF-16 text: it is
  // read as it is (its zero bytes end its lines' text).
  bool LooksUnmarkedUtf16() const { return unmarkedUtf16_; }

 private:
  std::size_t FirstRead(unsigned char* buffer, std::size_t size);
  std::size_t Decode(unsigned char* buffer, std::size_t size);
  // At least `need` raw bytes are waiting, unless the file ends first.
  bool Fill(std::size_t need);
  char16_t UnitAt(std::size_t at) const;
  void Put(char32_t code);

  FileReader* inner_ = nullptr;
  Mode mode_ = Mode::Unknown;
  bool unmarkedUtf16_ = false;
  std::vector<unsigned char> raw_;  // UTF-16 bytes read and not yet decoded: [at_, end_)
  std::size_t at_ = 0, end_ = 0;
  std::string out_;  // UTF-8 decoded and not yet handed out
  std::size_t outAt_ = 0;
};

}  // namespace trovask
