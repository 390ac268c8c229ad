/*
 * Checks the text helpers on their own: conversion between bytes and 16-bit text, placeholder
 * filling, zero padding and mask matching.
 */
#include <gtest/gtest.h>

#include "engine/FileSystem.h"
#include "engine/Text.h"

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
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MaskMatches(c.mask, c.name), c.matches)
        << ToUtf8(c.mask) << " vs " << ToUtf8(c.name);
  }
}

}  // namespace
}  // namespace trovask
