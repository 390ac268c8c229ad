// A file's text as the search reads it: UTF-16 with a mark as UTF-8, a
// UTF-8 mark left out, anything else as it is, whatever the read sizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChunkedReader.h"
#include "RecordingSink.h"
#include "engine/file/TextDecoding.h"
#include "support/MemoryFileSystem.h"

namespace trovask::testing {
namespace {

// Takes code units rather than characters, so a lone surrogate such as 0xD800 can be written as it
// stands. Each unit goes low byte first: 0x65E5 becomes E5 65.
std::string Le(std::u16string_view text, bool mark = true) {
  std::string bytes = mark ? "\xFF\xFE" : "";
  for (const char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

// The same units with the high byte first, so 0x65E5 becomes 65 E5; the mark is always written.
std::string Be(std::u16string_view text) {
  std::string bytes = "\xFE\xFF";
  for (const char16_t unit : text) {
    bytes += static_cast<char>(unit >> 8);
    bytes += static_cast<char>(unit & 0xFF);
  }
  return bytes;
}

// The chunk sets the reads beneath the decoder, and ask the buffer offered to it, so the two
// boundaries vary independently.
std::string ReadWhole(const std::string& content, std::size_t chunk, std::size_t ask) {
  ChunkedReader file(content, chunk);
  DecodingReader reader(file);
  std::string text;
  std::vector<unsigned char> buffer(ask);
  // A result of 0 ends the text. A decoder that returned 0 after taking in only a mark or half a
  // character would lose the rest here.
  while (const std::size_t got = reader.Read(buffer.data(), buffer.size()))
    text.append(reinterpret_cast<const char*>(buffer.data()), got);
  return text;
}

TEST(TextDecoding, UnicodeMarksAreReadAsUtf8TextWhateverTheReadSizes) {
  // Literals holding a zero byte are given an explicit length, since construction from the pointer
  // alone would stop at the zero.
  const struct {
    const char* Name;
    std::string Content;
    std::string Text;
  } cases[] = {
      {"no mark", "plain needle\n", "plain needle\n"},
      {"UTF-8 mark", "\xEF\xBB\xBFneedle\n", "needle\n"},
      {"UTF-8 mark alone", "\xEF\xBB\xBF", ""},
      {"UTF-16 LE", Le(u"caf\u00e9 needle\r\n\u65e5\n"), "caf\xC3\xA9 needle\r\n\xE6\x97\xA5\n"},
      {"UTF-16 BE", Be(u"needle \U0001F600\n"), "needle \xF0\x9F\x98\x80\n"},
      {"a pair in LE", Le(u"\U0001F600"), "\xF0\x9F\x98\x80"},
      {"a lone surrogate and an odd last byte", Le(u"a\xD800" u"b") + "x", "a\xEF\xBF\xBD" "b\xEF\xBF\xBD"},
      {"zero bytes and 0x1A stay for the reading rules", Le(std::u16string(u"a\0b\x1A" u"c", 5)), std::string("a\0b\x1A" "c", 5)},
      {"UTF-16 without a mark stays bytes", Le(u"ab", false), std::string("a\0b\0", 4)},
      {"two bytes that look like half a mark", "\xFF", "\xFF"},
  };
  for (const auto& c : cases) {
    // Reads of 1 byte split every mark and UTF-16 unit; reads of 3 end the first one halfway
    // through the unit after a two-byte mark.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{7}, std::size_t{4096}}) {
      // With 5 bytes asked, a character can straddle the buffer's end: in "needle \U0001F600", a
      // full first read leaves "e " and room for 3 of the last character's 4 bytes.
      for (const std::size_t ask : {std::size_t{5}, std::size_t{4096}}) {
        EXPECT_EQ(ReadWhole(c.Content, chunk, ask), c.Text) << c.Name << ", reads of " << chunk << ", asked " << ask;
      }
    }
  }
}

// Searched, a UTF-16 file lists its lines as any file: numbered, with CR
// dropped, and found by strings typed as text.
TEST(TextDecoding, AUtf16FileIsSearchedAndListedAsItsText) {
  MemoryFileSystem fs;
  fs.AddFile(u"/t/le.txt", Le(u"first\r\ncaf\u00e9 needle\r\n"));
  fs.AddFile(u"/t/be.txt", Be(u"needle \u65e5\nlast\n"));
  fs.AddFile(u"/t/bom.txt", "\xEF\xBB\xBFneedle first\n");
  SearchOptions options;
  options.LineNumbers = true;
  // The line "first" does not match but is still counted, hence 00002 for the first file.
  EXPECT_EQ(ListedLines({u"/t", u"*.txt", u"needle", options}, fs),
            (std::vector<std::string>{"/T/LE.TXT:\n", "00002: caf\xC3\xA9 needle", "", "/T/BE.TXT:\n",
                                      "00001: needle \xE6\x97\xA5", "", "/T/BOM.TXT:\n", "00001: needle first", "",
                                      "3 Matching Lines in 3 Files",
                                      "____________________________________________________\n"}));
}

}  // namespace
}  // namespace trovask::testing
