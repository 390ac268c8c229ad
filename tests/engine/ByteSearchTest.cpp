#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/text/ByteSearch.h"
#include "engine/text/Text.h"

namespace trovask {
namespace {

// The pointer is good only while the string lives. A temporary made from a literal lasts to the
// end of the full expression, which is long enough for a call to Find.
const unsigned char* Bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// Folds the text but not the needle, so with ignoreCase a needle that still has a lower-case
// letter can never match.
std::size_t NaiveFind(const std::string& hay, const std::string& needle, bool ignoreCase) {
  // Adding on the left avoids the unsigned wrap-around that hay.size() - needle.size() would give
  // for a needle longer than the text.
  for (std::size_t i = 0; i + needle.size() <= hay.size(); ++i) {
    bool same = true;
    for (std::size_t k = 0; k < needle.size() && same; ++k) {
      const auto h = static_cast<unsigned char>(hay[i + k]);
      same = (ignoreCase ? UpperAZ(h) : h) == static_cast<unsigned char>(needle[k]);
    }
    if (same) return i;
  }
  return ByteSearcher::npos;
}

TEST(ByteSearcher, AgreesWithANaiveSearchAtEveryLengthAndOffset) {
  std::mt19937 random(7);
  const std::string alphabet = "aAbB@`[{\xE9\xC9\n ";
  for (int round = 0; round < 3000; ++round) {
    std::string hay(random() % 300, ' ');
    for (auto& c : hay) c = alphabet[random() % alphabet.size()];
    // Short needles occur by chance; longer ones, whose two filter bytes lie
    // anywhere in them, are planted in half the rounds.
    std::string needle(1 + random() % (round % 2 ? 4 : 20), ' ');
    for (auto& c : needle) c = alphabet[random() % alphabet.size()];
    if (round % 4 == 0 && needle.size() <= hay.size())
      hay.replace(random() % (hay.size() - needle.size() + 1), needle.size(), needle);
    const bool ignoreCase = random() % 2;
    if (ignoreCase) UpperCaseAZ(reinterpret_cast<unsigned char*>(needle.data()), needle.size());
    const ByteSearcher searcher(needle, ignoreCase);
    ASSERT_EQ(searcher.Find(Bytes(hay), hay.size()), NaiveFind(hay, needle, ignoreCase))
        << "needle '" << needle << "' in '" << hay << "' ignoring case: " << ignoreCase;
  }
}

TEST(ByteSearcher, FoldsOnlyAToZ) {
  const ByteSearcher at("@", true);  // '@' | 0x20 is '`': not the same letter
  EXPECT_EQ(at.Find(Bytes("`"), 1), ByteSearcher::npos);
  // 0xC9 and 0xE9 are one letter's two cases in Latin-1, yet they lie outside A to Z and stay
  // different.
  const ByteSearcher e("\xC9", true);
  EXPECT_EQ(e.Find(Bytes("\xE9"), 1), ByteSearcher::npos);
}

TEST(CountLineFeeds, CountsAcrossLongRuns) {
  for (std::size_t size : {0u, 1u, 15u, 16u, 17u, 4080u, 4096u, 70000u}) {
    std::string text(size, 'x');
    std::size_t expected = 0;
    for (std::size_t i = 0; i < size; i += 3) text[i] = '\n', ++expected;
    EXPECT_EQ(CountLineFeeds(Bytes(text), size), expected) << size;
  }
  // Every LF (more than a counting lane holds between sums), and texts of
  // every length around the strides, from every start within a stride.
  const std::string all(70000, '\n');
  EXPECT_EQ(CountLineFeeds(Bytes(all), all.size()), all.size());
  std::mt19937 random(5);
  std::string text(1200, 'x');
  for (auto& c : text) c = random() % 5 == 0 ? '\n' : 'x';
  for (std::size_t start = 0; start < 130; ++start) {
    for (std::size_t size = 0; start + size <= text.size(); size += 1 + size / 8) {
      const auto first = text.begin() + static_cast<std::ptrdiff_t>(start);
      const auto expected = static_cast<std::size_t>(std::count(first, first + static_cast<std::ptrdiff_t>(size), '\n'));
      ASSERT_EQ(CountLineFeeds(Bytes(text) + start, size), expected) << start << " " << size;
    }
  }
}

TEST(FindSpecialBytes, FindsTheEndMarkAndNeverMissesACrOrZeroBeforeIt) {
  std::mt19937 random(11);
  for (int round = 0; round < 2000; ++round) {
    std::string text(random() % 200, 'x');
    for (auto& c : text) {
      const auto r = random() % 64;
      c = r == 0 ? '\x1A' : r == 1 ? '\r' : r == 2 ? '\0' : 'x';
    }
    // Without an end mark find gives npos, and the minimum turns that into the text's size.
    const std::size_t eof = std::min(text.find('\x1A'), text.size());
    const SpecialBytes found = FindSpecialBytes(Bytes(text), text.size());
    ASSERT_EQ(found.EndOfFile, eof);
    // Checked in one direction only: the flag may be set without need, but it must be set when a
    // CR stands before the end mark. Bytes after the mark make no demand.
    if (text.substr(0, eof).find('\r') != std::string::npos) {
      ASSERT_TRUE(found.MayHaveCr);
    }
    if (text.substr(0, eof).find('\0') != std::string::npos) {
      ASSERT_TRUE(found.MayHaveZero);
    }
  }
  const std::string plain(1000, 'x');
  // Plain text must leave both flags clear, which a scan that always sets them would fail.
  const SpecialBytes none = FindSpecialBytes(Bytes(plain), plain.size());
  EXPECT_FALSE(none.MayHaveCr || none.MayHaveZero);
  EXPECT_EQ(none.EndOfFile, plain.size());
}

// Every other byte value, bytes that share a half with a special one (LF,
// 0x0A; 0x1D; 0x8D; 0x9A; 0x10) among them, passes as plain; one special
// byte is found wherever it stands in a long block, at a stride's edge or
// in the tail after the last whole stride.
TEST(FindSpecialBytes, OneSpecialByteAmongEveryOtherValueIsFoundExactly) {
  std::string plain;
  // Each round adds the 253 values that are not special; 17 rounds give 4301 bytes, which are then
  // cut to 4100, four more than a multiple of 64.
  while (plain.size() < 4100) {
    for (int c = 0; c < 256; ++c) {
      if (c != 0 && c != '\r' && c != 0x1A) plain += static_cast<char>(c);
    }
  }
  plain.resize(4100);
  const SpecialBytes none = FindSpecialBytes(Bytes(plain), plain.size());
  EXPECT_FALSE(none.MayHaveCr || none.MayHaveZero);
  EXPECT_EQ(none.EndOfFile, plain.size());
  for (const char special : {'\x1A', '\r', '\0'}) {
    for (const std::size_t at : {0u, 31u, 32u, 63u, 64u, 127u, 2049u, 4031u, 4032u, 4099u}) {
      std::string text = plain;
      text[at] = special;
      const SpecialBytes found = FindSpecialBytes(Bytes(text), text.size());
      EXPECT_EQ(found.EndOfFile, special == '\x1A' ? at : text.size()) << int(special) << " at " << at;
      // Stricter than the random test: with a single special byte in the text, each flag must be
      // set for its own byte and for no other.
      EXPECT_EQ(found.MayHaveCr, special == '\r') << "at " << at;
      EXPECT_EQ(found.MayHaveZero, special == '\0') << "at " << at;
    }
  }
}

}  // namespace
}  // namespace trovask
