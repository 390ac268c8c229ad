// The grep and JSON printers fed any events in any order, with any bytes,
// paths, numbers, search strings and options: they never fail, and
// every line the JSON printer writes is one JSON value. The JSON writer's
// strings are also checked byte for byte against the JSON library's.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "FuzzInput.h"
#include "cli/GrepPrinter.h"
#include "cli/JsonLine.h"
#include "cli/JsonPrinter.h"
#include "cli/Output.h"

using namespace trovask;
using trovask::fuzzing::FuzzInput;

namespace {

// abort() makes libFuzzer stop and keep the input, and as it never returns, the checks can go on
// as if their condition held.
[[noreturn]] void Fail(const char* what, const std::string& line) {
  std::fprintf(stderr, "printer: %s: %s\n", what, line.c_str());
  std::abort();
}

// A file in memory that the printer writes to and the check reads back.
class MemoryFile {
 public:
  MemoryFile() : fd_(::memfd_create("printer", MFD_CLOEXEC)) {}
  ~MemoryFile() { ::close(fd_); }
  int Fd() const { return fd_; }
  // The printer writes through this same descriptor and leaves its offset at the end, so without
  // the seek to 0 the read would find nothing.
  std::string Content() const {
    std::string all;
    char buffer[65536];
    ssize_t got;
    ::lseek(fd_, 0, SEEK_SET);
    while ((got = ::read(fd_, buffer, sizeof buffer)) > 0) all.append(buffer, static_cast<std::size_t>(got));
    return all;
  }

 private:
  int fd_;
};

// Plays at most 64 events and then the totals. A kind of 0xFF returns before RunEnds, so a run
// that breaks off without its totals is tried too.
void FeedEvents(FuzzInput& in, SearchSink& printer) {
  for (int count = 0; count < 64; ++count) {
    const std::uint8_t kind = in.Byte();
    if (kind == 0xFF) return;
    const std::string path = in.Bytes(in.Byte());
    // The two bytes overlap in four bits, so the length asked for is at most 0xFF | 0xFF0 = 4095.
    const std::string bytes = in.Bytes(in.Byte() | (in.Byte() << 4));
    // The offset is held within the path: 200 with a path of 3 bytes becomes 3.
    const EventPath at{path, std::min<std::size_t>(in.Byte(), path.size()), (in.Byte() & 1) != 0};
    const std::int64_t number = in.Byte();
    const int error = in.Byte() % 140;
    // Every field was drawn before this switch, so an event takes its input in the same way
    // whatever its kind; kind 13 is a ContextBreak.
    switch (kind % 10) {
      case 0: printer.FileBegins(at); break;
      case 1: printer.Piece(at, LinePiece{PieceKind::Match, bytes, number}); break;
      case 2: printer.Piece(at, LinePiece{PieceKind::Context, bytes, number}); break;
      case 3: printer.ContextBreak(at); break;
      case 4: printer.FileEnds(at, number); break;
      case 5: printer.FileFailed(at, FileError{static_cast<FileFailure>(error % 3), error, number}); break;
      case 6: printer.FileCut(at); break;
      case 7: printer.NoFileFound(at); break;
      case 8: printer.FolderFailed(at, error); break;
      case 9: printer.LineUndecided(at, number); break;
    }
  }
  // Braces evaluate their items from left to right, so the same input gives the same totals with
  // any compiler.
  printer.RunEnds(RunTotals{in.Byte(), in.Byte(), in.Byte() << 10, (in.Byte() & 1) != 0});
}

// The writer's string against the library's, broken UTF-8 replaced alike.
void CheckString(const std::string& bytes) {
  using Json = nlohmann::ordered_json;
  // The indent of -1 keeps the value on one line, false leaves non-ASCII characters unescaped, and
  // without the replace handler dump() would throw on broken UTF-8.
  const std::string expected = Json{{"s", bytes}}.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
  JsonLine line;
  line.Begin();
  line.Key("s");
  line.String(bytes);
  if (line.End() != expected) Fail("a string written otherwise than the library writes it", expected);
}

// Empty output passes. An empty line does not, and a raw line feed inside a string would split its
// value into two pieces that are not JSON.
void CheckJsonLines(const std::string& output) {
  std::size_t start = 0;
  while (start < output.size()) {
    const std::size_t end = output.find('\n', start);
    if (end == std::string::npos) Fail("a last line without its line feed", output.substr(start));
    const std::string line = output.substr(start, end - start);
    if (!nlohmann::json::accept(line)) Fail("not JSON", line);
    start = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  CheckString(std::string(reinterpret_cast<const char*>(data), size));
  // One byte sets all switches: 19 is 1 + 2 + 16, so JSON with an Output size of 0, while the 16
  // counts for the grep printer only.
  const std::uint8_t choices = in.Byte();
  const bool json = choices & 1;
  SearchRequest request;
  request.SearchText = in.SearchText();
  request.Options = in.Options();
  // Declared before the Outputs and the streams, hence destroyed after them: the descriptors stay
  // open as long as those live.
  MemoryFile out, err;
  Output output(out.Fd(), choices & 2 ? 0 : 1 << 12);
  Output errors(err.Fd(), 1 << 10);
  const ConsoleChoices console{(choices & 4) != 0, (choices & 8) != 0};
  ConsoleStreams streams(output, errors);
  std::unique_ptr<ConsolePrinter> printer;
  if (json) printer = std::make_unique<JsonPrinter>(streams, console, request);
  else printer = std::make_unique<GrepPrinter>(streams, console, request,
                                               GrepChoices{(choices & 16) != 0, (choices & 32) != 0, (choices & 64) != 0});
  FeedEvents(in, *printer);
  if (!streams.Finish()) Fail("a write to memory failed", "");
  if (json) CheckJsonLines(out.Content());
  return 0;
}
