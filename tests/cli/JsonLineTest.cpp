// The JSON Lines writer against the JSON library that the printer used
// before it: the same bytes for every string, broken UTF-8 included.
#include "cli/JsonLine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/text/Text.h"

namespace trovask {
namespace {

using Json = nlohmann::ordered_json;

// What the library writes for {"s":bytes}, broken UTF-8 replaced by U+FFFD.
std::string LibraryLine(const std::string& bytes) {
  return Json{{"s", bytes}}.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string WriterLine(JsonLine& line, const std::string& bytes) {
  line.Begin();
  line.Key("s");
  line.String(bytes);
  return std::string(line.End());
}

bool IsUtf8(const std::string& bytes) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = Utf8SequenceLength(in + i, bytes.size() - i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

// Strings around every rule of the escape: each control character, '"',
// '\\' and DEL, specials at the edges of the 16-byte blocks, sequences of
// every length, and broken ones (stray continuation bytes, overlong forms,
// surrogates, code points above U+10FFFF, sequences cut short mid-string
// and at its end).
std::vector<std::string> AwkwardStrings() {
  std::vector<std::string> cases = {"", "plain ascii", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
                                    "\x80", "\xC0\x80", "\xC1\xBF", "\xE0\x80\x80", "\xED\xA0\x80",
                                    "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xFF\xFE", "abc\xE2\x82",
                                    "\xE2\x82" "A", "\xF0\x9F\x98" "x", "\xF0\x9F" "\xE2\x82\xAC",
                                    "\xE9t\xE9", std::string("a\0b", 3)};
  std::string all;
  for (int c = 0; c < 0x80; ++c) all += static_cast<char>(c);
  cases.push_back(all);
  for (std::size_t at : {0, 1, 14, 15, 16, 17, 31, 32, 33}) {
    for (const std::string special : {"\"", "\\", "\n", "\x1F", "\x7F", "\xC3\xA9", "\xFF", "\xE2\x82"}) {
      std::string text(40, 'x');
      cases.push_back(text.replace(at, 1, special));
    }
  }
  std::string longLine;
  for (int i = 0; i < 12000; ++i) longLine += "0123456\"\\\t\xC3\xA9\xFF";  // past the first room
  cases.push_back(longLine);
  return cases;
}

// Every pair of bytes, and each lead byte of a longer sequence before the
// continuation bytes at the edges of the ranges that may follow it.
std::vector<std::string> ShortSequences() {
  std::vector<std::string> cases;
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) cases.push_back({static_cast<char>(a), static_cast<char>(b)});
  const unsigned char edges[] = {0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xE2};
  for (int lead = 0xE0; lead <= 0xF5; ++lead)
    for (unsigned char b : edges)
      for (unsigned char c : edges)
        for (unsigned char d : edges)
          cases.push_back({static_cast<char>(lead), static_cast<char>(b), static_cast<char>(c), static_cast<char>(d)});
  return cases;
}

TEST(JsonLine, WritesEveryStringAsTheJsonLibraryDid) {
  JsonLine line;  // one writer for all: its room is kept from line to line
  for (const auto& cases : {AwkwardStrings(), ShortSequences()}) {
    for (const std::string& bytes : cases) {
      ASSERT_EQ(WriterLine(line, bytes), LibraryLine(bytes)) << testing::PrintToString(bytes);
    }
  }
}

TEST(JsonLine, DataIsTheTextWhenItIsUtf8ElseItsBytesInBase64) {
  JsonLine line;
  for (const auto& cases : {AwkwardStrings(), ShortSequences()}) {
    for (const std::string& bytes : cases) {
      line.Begin();
      line.Key("d");
      line.Data(bytes);
      const Json data = IsUtf8(bytes) ? Json{{"text", bytes}} : Json{{"bytes", Base64(bytes)}};
      const std::string expected = Json{{"d", data}}.dump() + "\n";
      ASSERT_EQ(line.End(), expected) << testing::PrintToString(bytes);
    }
  }
}

TEST(JsonLine, NestsObjectsAndArraysWithTheirCommas) {
  JsonLine line;
  line.Begin();
  line.Key("type");
  line.String("match");
  line.Key("n");
  line.Number(std::numeric_limits<std::int64_t>::min());
  line.Key("empty");
  line.BeginArray();
  line.EndArray();
  line.Key("list");
  line.BeginArray();
  for (const std::int64_t i : {std::int64_t{0}, std::int64_t{7}, std::numeric_limits<std::int64_t>::max()}) {
    line.BeginObject();
    line.Key("start");
    line.Number(i);
    line.Key("ok");
    line.Bool(i != 7);
    line.EndObject();
  }
  line.String("after");
  line.EndArray();
  line.Key("raw");
  line.Raw(R"({"text":"x"})");
  line.Key("last");
  line.Bool(false);
  const Json expected = {{"type", "match"},
                         {"n", std::numeric_limits<std::int64_t>::min()},
                         {"empty", Json::array()},
                         {"list", {{{"start", 0}, {"ok", true}},
                                   {{"start", 7}, {"ok", false}},
                                   {{"start", std::numeric_limits<std::int64_t>::max()}, {"ok", true}},
                                   "after"}},
                         {"raw", {{"text", "x"}}},
                         {"last", false}};
  EXPECT_EQ(line.End(), expected.dump() + "\n");
}

}  // namespace
}  // namespace trovask
