#include <gtest/gtest.h>

#include "engine/FileSystem.h"
#include "engine/Text.h"

namespace trovask {
namespace {

TEST(Utf8, UndecodableBytesRoundTrip) {
  const std::string names[] = {"plain.txt", "caf\xC3\xA9", "bad\xFF\xFE", "half\xC3", "\xED\xA0\x80",
                               "emoji\xF0\x9F\x98\x80"};
  for (const auto& name : names) EXPECT_EQ(ToUtf8(FromUtf8(name)), name);
  EXPECT_EQ(FromUtf8("caf\xC3\xA9"), u"caf\u00e9");
  EXPECT_EQ(FromUtf8("bad\xFF"), u"bad\xDCFF");
}

TEST(Format, SubstitutesOnePlaceholder) {
  EXPECT_EQ(Format(Format(u"%d Matching Lines in %d Files", 12), 3), u"12 Matching Lines in 3 Files");
  EXPECT_EQ(Format(u"Cannot open file %s\n", u"C:\\A.TXT"), u"Cannot open file C:\\A.TXT\n");
  EXPECT_EQ(Format(u"%s", u"100%d"), u"100%d");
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
