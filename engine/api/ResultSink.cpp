/*
 * Builds a line's text from its prefix and bytes, then passes it to AddListed, whose default cuts
 * it to the limit.
 */
#include "engine/api/ResultSink.h"

namespace trovask {

bool HoldsMarkedBytes(std::string_view bytes) {
  // The explicit length 2 keeps the leading zero byte, which would otherwise end the set as empty.
  return bytes.find_first_of(std::string_view("\0\x1A", 2)) != std::string_view::npos;  // one pass
}

void AppendListedLine(const Fact& fact, std::string_view prefix, Text& text) {
  AppendFileText(reinterpret_cast<const unsigned char*>(prefix.data()), prefix.size(), text);
  // Marks are replaced only from here on, leaving earlier text and the prefix untouched.
  const std::size_t start = text.size();
  AppendFileText(reinterpret_cast<const unsigned char*>(fact.Bytes.data()), fact.Bytes.size(), text);
  if (!HoldsMarkedBytes(fact.Bytes)) return;
  for (std::size_t i = start; i < text.size(); ++i) {
    if (text[i] == u'\0') text[i] = u'\u2400';
    if (text[i] == u'\x1A') text[i] = u'\u241A';
  }
}

void ResultSink::AddListedLine(const Fact& fact, std::string_view prefix) {
  Text text;
  AppendListedLine(fact, prefix, text);
  AddListed(fact, text);
}

}  // namespace trovask
