#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>

#include "engine/file/FileSystem.h"
#include "engine/text/Text.h"

namespace trovask {
namespace {

TEST(Utf8, UndecodableBytesRoundTrip) {
  // These include bytes that are not valid UTF-8, such as a lone 0xFF, a cut-off sequence and an
  // encoded surrogate. Each must come back unchanged, or a file with such a name could not be
  // reached again.
  const std::string names[] = {"plain.txt", "caf\xC3\xA9", "bad\xFF\xFE", "half\xC3", "\xED\xA0\x80",
                               "emoji\xF0\x9F\x98\x80"};
  for (const auto& name : names) EXPECT_EQ(ToUtf8(FromUtf8(name)), name);
  EXPECT_EQ(ToUtf8(u"plain ascii"), "plain ascii");
  EXPECT_EQ(ToUtf8(u"a longer plain ascii text of 40 letters"), "a longer plain ascii text of 40 letters");
  EXPECT_EQ(ToUtf8(u"thirty-two characters then: \u00ff"), "thirty-two characters then: \xC3\xBF");
  // U+0080 is the first code that needs two bytes, placed here right after 15 ASCII characters.
  EXPECT_EQ(ToUtf8(u"sixteen chars..\u0080"), "sixteen chars..\xC2\x80");
  EXPECT_EQ(ToUtf8(u"caf\u00e9 \u20ac"), "caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(FromUtf8("caf\xC3\xA9"), u"caf\u00e9");
  // An undecodable byte becomes 0xDC00 plus its value, here 0xDCFF.
  EXPECT_EQ(FromUtf8("bad\xFF"), u"bad\xDCFF");
}

// A byte at a time, from the rules: a valid sequence is its character, any
// other byte the character of its value plus `invalidBase`.
Text DecodeByByte(const std::string& bytes, char16_t invalidBase) {
  Text text;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    std::size_t length = b(i) < 0x80 ? 1 : b(i) >= 0xC2 && b(i) <= 0xDF ? 2 : b(i) >= 0xE0 && b(i) <= 0xEF ? 3
                                      : b(i) >= 0xF0 && b(i) <= 0xF4 ? 4 : 0;
    char32_t code = length == 1 ? b(i) : length == 2 ? b(i) & 0x1F : length == 3 ? b(i) & 0x0F : b(i) & 0x07;
    for (std::size_t k = 1; k < length && length; ++k) {
      if (i + k >= bytes.size() || (b(i + k) & 0xC0) != 0x80) length = 0;
      else code = (code << 6) | (b(i + k) & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (length && (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))) length = 0;
    if (length == 0) {
      text += static_cast<char16_t>(invalidBase + b(i++));
    } else if (code >= 0x10000) {
      text += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      text += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
      i += length;
    } else {
      text += static_cast<char16_t>(code);
      i += length;
    }
  }
  return text;
}

// Runs of ASCII of every length around the wide steps, between characters
// of every UTF-8 length and broken sequences, both ways.
TEST(Utf8, MixedTextDecodesAsByteByByteAndRoundTrips) {
  std::mt19937 random(11);
  const std::string pieces[] = {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xFF", "\xC3", "\xE2\x82", "\x80",
                                "\xED\xA0\x80", "\xC0\xAF"};
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    const std::size_t least = 1 + random() % 120;  // short texts too, and every place for the last character
    while (bytes.size() < least) {
      bytes.append(random() % 40, static_cast<char>('a' + random() % 26));
      if (random() % 4) bytes += pieces[random() % std::size(pieces)];
    }
    ASSERT_EQ(FromFileText(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), DecodeByByte(bytes, 0))
        << bytes;
    const Text escaped = FromUtf8(bytes);
    ASSERT_EQ(escaped, DecodeByByte(bytes, 0xDC00)) << bytes;
    ASSERT_EQ(ToUtf8(escaped), bytes);
  }
  // A lone surrogate between long runs becomes U+FFFD; a pair, its character.
  const Text lone = Text(20, u'a') + u'\xD800' + Text(20, u'b') + u"\xD83D\xDE00" + u'\xDFFF';
  EXPECT_EQ(ToUtf8(lone),
            std::string(20, 'a') + "\xEF\xBF\xBD" + std::string(20, 'b') + "\xF0\x9F\x98\x80\xEF\xBF\xBD");
}

TEST(Format, SubstitutesOnePlaceholder) {
  // The inner call fills only the first %d and leaves the second for the outer one.
  EXPECT_EQ(Format(Format(u"%d Matching Lines in %d Files", 12), 3), u"12 Matching Lines in 3 Files");
  EXPECT_EQ(Format(u"Cannot open file %s\n", u"/A.TXT"), u"Cannot open file /A.TXT\n");
  // Inserted text is not scanned again, so its own %d survives.
  EXPECT_EQ(Format(u"%s", u"100%d"), u"100%d");
}

TEST(ZeroPadded, PadsToFiveAndNeverCuts) {
  EXPECT_EQ(ZeroPadded(3, 5), u"00003");
  EXPECT_EQ(ZeroPadded(17, 5), u"00017");
  EXPECT_EQ(ZeroPadded(123456, 5), u"123456");
  EXPECT_EQ(ZeroPadded(0, 5), u"00000");
  EXPECT_EQ(ZeroPadded(-12, 5), u"-0012");  // as "%05d" pads a negative number
  EXPECT_EQ(ZeroPadded(INT64_MIN, 5), u"-9223372036854775808");
  EXPECT_EQ(ZeroPadded(-7, 40), u"-" + Text(38, u'0') + u"7");  // wider than any number
  Text listed(u"x");
  AppendZeroPadded(42, 3, listed);
  EXPECT_EQ(listed, u"x042");
}

TEST(MaskMatches, WildcardsAndCase) {
  struct Case { const char16_t* mask; const char16_t* name; bool matches; };
  const Case cases[] = {
      {u"*.txt", u"notes.TXT", true},  {u"*.TXT", u"notes.txt", true},
      {u"*.txt", u"notes.txt.bak", false}, {u"*.*", u"Makefile", true},
      {u"*.*", u".", true},            {u"*", u"", true},
      {u"abc???.c??", u"abc123.cpp", true}, {u"abc???.c??", u"abc12.cpp", false},
      {u"a*b*c", u"aXbYbZc", true},    {u"a*b*c", u"aXbYbZ", false},
      {u"\u00e9*", u"\u00c9t\u00e9", false},  // only a-z are compared without case
      {u"", u"x", false},              {u"NOTES.TXT", u"notes.txt", true},
      // "?" is one character of the text, whatever its bytes: a two-byte
      // letter, a byte that is no UTF-8, half of a character above U+FFFF.
      {u"caf?.txt", u"caf\u00e9.txt", true}, {u"caf??.txt", u"caf\u00e9.txt", false},
      {u"caf?.txt", u"caf\xdce9.txt", true},  {u"??.txt", u"\U0001F600.txt", true},
      {u"?.txt", u"\U0001F600.txt", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MaskMatches(c.mask, c.name), c.matches)
        << ToUtf8(c.mask) << " vs " << ToUtf8(c.name);
    // A name as the bytes it has on disk matches as its text does.
    EXPECT_EQ(MaskMatches(c.mask, std::string_view(ToUtf8(c.name))), c.matches)
        << ToUtf8(c.mask) << " vs the bytes of " << ToUtf8(c.name);
  }
}

}  // namespace
}  // namespace trovask
