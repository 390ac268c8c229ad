// The piece reader and the whole reading of a file (pieces, CR, 0x1A, zero
// bytes, the fast path over whole lines, line numbers, the longest line)
// against the reference reader and matcher.
//
// Input: two option bytes, a read size byte, the search text, then the file.
// In the file, 0xFE hi lo x stands for the byte x repeated hi * 256 + lo
// times, so that short inputs make lines near and past 100,000 bytes.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/engine/ChunkedReader.h"
#include "FuzzInput.h"
#include "Reference.h"
#include "engine/api/ListingLimit.h"
#include "engine/file/PieceReader.h"
#include "engine/print/ListingPrinter.h"
#include "engine/walk/RunContext.h"
#include "engine/walk/FolderWalk.h"

using namespace trovask;

namespace {

constexpr std::size_t MaxFileSize = 300000;  // three pieces of the longest kind
// Direct Order restarts make a test quadratic in the line's length, and the
// plain reference far slower than the matcher: such files stay short.
constexpr std::size_t MaxDirectOrderFileSize = 20000;

std::string Expand(const std::string& packed, std::size_t limit) {
  std::string file;
  for (std::size_t i = 0; i < packed.size() && file.size() < limit; ++i) {
    if (static_cast<unsigned char>(packed[i]) == 0xFE && i + 3 < packed.size()) {
      const std::size_t count = static_cast<unsigned char>(packed[i + 1]) * 256u +
                                static_cast<unsigned char>(packed[i + 2]);
      file.append(std::min(count, limit - file.size()), packed[i + 3]);
      i += 3;
    } else {
      file += packed[i];
    }
  }
  return file;
}

// Reads of at most `chunk` bytes; 0 means as much as asked.
std::size_t ReadSize(std::size_t chunk) { return chunk ? chunk : static_cast<std::size_t>(-1); }

// One folder "/f/" holding one file "a.txt".
class OneFileSystem : public FileSystem {
 public:
  OneFileSystem(const std::string& content, std::size_t chunk) : content_(content), chunk_(chunk) {}
  PathStyle Style() const override { return PosixPathStyle; }
  FolderListing ListFolder(const std::string& folder) override {
    std::vector<DirEntry> entries;
    if (folder == "/f/") entries.push_back(DirEntry{"a.txt"});
    return std::make_shared<const std::vector<DirEntry>>(std::move(entries));
  }
  std::unique_ptr<FileReader> OpenFile(const std::string&, int&) override {
    return std::make_unique<trovask::testing::ChunkedReader>(content_, ReadSize(chunk_));
  }
  int FolderError(const std::string& folder) override { return folder == "/f/" ? 0 : ENOENT; }

 private:
  const std::string& content_;
  std::size_t chunk_;
};

class ListingSink : public ResultSink {
 public:
  explicit ListingSink(SearchState& state) : state_(state) {}
  void AddResultLine(Text& text) override {
    CutToListingLimit(text, state_);
    lines.push_back(text);
  }
  void SetStatusText(const Text&) override {}
  void PumpEvents() override {}
  DialogAnswer AskOkCancel(const Text&, const Text&) override { return DialogAnswer::Ok; }
  void SetProgressState(ProgressState) override {}
  std::vector<Text> lines;

 private:
  SearchState& state_;
};

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "differs from the reference: %s\n", what);
  std::abort();
}

// Big buffers are kept from one input to the next: under ASan, a fresh
// megabyte for every input would take most of the time.
std::vector<unsigned char>& ReusedBlock() {
  static std::vector<unsigned char> block;
  return block;
}

void ComparePieces(const std::string& file, std::size_t chunk) {
  trovask::testing::ChunkedReader reader(file, ReadSize(chunk));
  PieceReader pieces(reader, ReusedBlock());
  const auto expected = reference::Pieces(file);
  std::size_t i = 0;
  for (Piece p; pieces.Next(p); ++i) {
    if (i >= expected.size() || std::string(reinterpret_cast<const char*>(p.Data), p.Size) != expected[i])
      Fail("piece");
  }
  if (i != expected.size()) Fail("number of pieces");
}

// What the scan must list for the file, and its counters.
struct Expected {
  std::vector<Text> lines;
  std::int64_t matchingLines = 0, longest = 0;
};

void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | c >> 6);
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | c >> 12);
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | c >> 18);
    out += char(0x80 | (c >> 12 & 0x3F));
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// The file's text as the search reads it, plainly: with a UTF-16 mark its
// units as UTF-8 (a unit that is no character, or an odd last byte, as
// U+FFFD), with a UTF-8 mark the rest of it.
std::string TextOf(const std::string& file) {
  const auto byte = [&file](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(file[i])); };
  const bool le = file.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE;
  const bool be = file.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF;
  if (!le && !be) return file.size() >= 3 && file.compare(0, 3, "\xEF\xBB\xBF") == 0 ? file.substr(3) : file;
  std::u16string units;
  std::size_t i = 2;
  for (; i + 1 < file.size(); i += 2) units += char16_t(le ? byte(i) | byte(i + 1) << 8 : byte(i) << 8 | byte(i + 1));
  std::string text;
  for (std::size_t k = 0; k < units.size(); ++k) {
    const char32_t unit = units[k];
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    if (high && k + 1 < units.size() && units[k + 1] >= 0xDC00 && units[k + 1] <= 0xDFFF) {
      AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (units[++k] - 0xDC00), text);
    } else {
      AppendUtf8(unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit, text);
    }
  }
  if (i < file.size()) AppendUtf8(0xFFFD, text);
  return text;
}

Expected ReferenceScan(const std::string& file, const Text& searchText, const SearchOptions& options) {
  Expected out;
  auto strings = reference::Split(searchText);
  if (options.IgnoreCase) {
    for (auto& s : strings) s = reference::Upper(s);
  }
  std::int64_t number = 0;
  for (const auto& piece : reference::Pieces(TextOf(file))) {
    ++number;
    const std::string bytes = piece.substr(0, piece.find('\0'));
    const auto asRead = reference::Widen(bytes);
    out.longest = std::max<std::int64_t>(out.longest, asRead.size());
    const auto tested = options.IgnoreCase ? reference::Upper(asRead) : asRead;
    if (!reference::Matches(tested, strings, options)) continue;
    if (out.matchingLines++ == 0)
      // Names keep their case here, as on Linux.
      out.lines.push_back(options.FileNameOnly ? Text(u"/f/a.txt") : Text(u"/f/a.txt:\n"));
    if (options.FileNameOnly) continue;
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%05lld: ", static_cast<long long>(number));
    Text listed = options.LineNumbers ? reference::Widen(prefix) : Text();
    listed += reference::DecodeListed(bytes.ends_with('\n') ? bytes.substr(0, bytes.size() - 1) : bytes);
    out.lines.push_back(listed.substr(0, ListingLimit));
  }
  if (out.matchingLines && !options.FileNameOnly) out.lines.push_back(Text());
  return out;
}

// The scan of the one folder, as the run calls it without Search Subfolders.
void CompareScan(const std::string& file, std::size_t chunk, const Text& searchText, SearchOptions options) {
  options.SearchSubs = false;
  OneFileSystem files(file, chunk);
  SearchState state;
  ListingSink sink(state);
  ListingPrinter printer(sink, state, options);
  SearchTerms terms = SplitSearchText(searchText);
  // The exact longest line, on one thread.
  RunContext run{printer, files, options, terms, PosixPathStyle, options.LineNumbers, true, 1, {}};
  run.TypedMask = "a.txt";
  ScanFolder(run, FolderPath{"/f/"});

  const Expected expected = ReferenceScan(file, searchText, options);
  if (sink.lines != expected.lines) Fail("listed lines");
  if (run.Totals.MatchingLines != expected.matchingLines) Fail("matching lines");
  if (run.Totals.MatchingFiles != (expected.matchingLines ? 1 : 0)) Fail("matching files");
  if (run.Totals.LongestLine != expected.longest) Fail("longest line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::FuzzInput input(data, size);
  const SearchOptions options = input.Options();
  const std::size_t chunk = input.Byte() * 37u;  // 0: whole reads
  const Text searchText = input.SearchText();
  const bool directOrder = options.StringsInOrder && options.DirectOrder;
  const std::string file = Expand(input.Rest(), directOrder ? MaxDirectOrderFileSize : MaxFileSize);
  ComparePieces(file, chunk);
  CompareScan(file, chunk, searchText, options);
  return 0;
}
