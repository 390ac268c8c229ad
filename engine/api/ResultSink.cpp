#include "engine/api/ResultSink.h"

namespace trovask {

void AppendListedLine(const Fact& fact, std::string_view prefix, Text& text) {
  AppendFileText(reinterpret_cast<const unsigned char*>(prefix.data()), prefix.size(), text);
  AppendFileText(reinterpret_cast<const unsigned char*>(fact.Bytes.data()), fact.Bytes.size(), text);
}

void ResultSink::AddListedLine(const Fact& fact, std::string_view prefix) {
  Text text;
  AppendListedLine(fact, prefix, text);
  AddListed(fact, text);
}

}  // namespace trovask
