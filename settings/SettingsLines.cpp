#include "settings/SettingsLines.h"

namespace trovask {

namespace {

constexpr int EndOfFileByte = 0x1A;

// The value begins two characters after the first colon, whatever stands
// there; a line without a colon has no value.
std::optional<Text> TextValue(const std::string& line) {
  const std::size_t colon = line.find(':');
  if (colon == std::string::npos) return std::nullopt;
  const std::size_t start = std::min(colon + 2, line.size());
  // UTF-8; a byte that is not part of a valid sequence comes back as the
  // U+DC80..U+DCFF that the writer turns into that byte, so paths round-trip.
  return FromUtf8(std::string_view(line).substr(start));
}

bool OptionValue(const std::string& line) { return line.find("YES") != std::string::npos; }

// A text value as it can stand on its line, in UTF-8: cut at its first line
// feed (and at a zero character, which would end it when read), and short
// enough for the line to be read back whole (never inside a character).
std::string ValueBytes(const Text& value, std::size_t labelSize) {
  const std::size_t room = SettingsLineLimit - 1 - labelSize;
  const std::u16string_view text(value);
  std::string bytes;
  for (std::size_t i = 0; i < text.size();) {
    const char16_t c = text[i];
    if (c == u'\n' || c == 0) break;
    // A 0x1A byte would end the file for the reader and lose the lines after it.
    if (c == EndOfFileByte) {
      if (bytes.size() == room) break;
      bytes += '?';
      ++i;
      continue;
    }
    const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() &&
                      text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
    const std::size_t units = pair ? 2 : 1;
    const std::string encoded = ToUtf8(text.substr(i, units));
    if (bytes.size() + encoded.size() > room) break;
    bytes += encoded;
    i += units;
  }
  return bytes;
}

}  // namespace

const char* const SettingsLabels[3 + OptionCount] = {
    "PATH: ",           "FILE NAME: ",     "STRINGS: ",
    "IGNORE CASE: ",    "LINE NUMBERS: ",  "SEARCH SUBDIRECTORIES: ",
    "STRINGS IN GIVEN ORDER: ", "LOGICALLY OR STRINGS: ", "WHOLE WORDS ONLY: ",
    "FILE NAMES ONLY: ", "DIRECT ORDER: ", "IGNORE '@': ",
};

std::optional<std::string> SettingsLineReader::Next() {
  if (ended_) return std::nullopt;
  std::string line;
  bool anyByte = false;
  bool textEnded = false;  // a zero byte or the length limit was reached
  for (;;) {
    const int c = in_.sbumpc();
    if (c == std::char_traits<char>::eof() || c == EndOfFileByte) {
      ended_ = true;
      break;
    }
    anyByte = true;
    if (c == '\r') continue;
    if (c == '\n') return line;
    if (c == 0) textEnded = true;
    if (textEnded || line.size() == SettingsLineLimit - 1) continue;
    line += static_cast<char>(c);
  }
  if (!anyByte) return std::nullopt;
  return line;
}

SettingsFound ParseSettingsLines(std::streambuf& in) {
  SettingsFound found;
  SettingsLineReader reader(in);
  std::optional<Text>* texts[] = {&found.PathText, &found.FileText, &found.SearchText};
  for (auto* text : texts) {
    const auto line = reader.Next();
    if (!line) return found;
    *text = TextValue(*line);
  }
  for (auto& option : found.Options) {
    const auto line = reader.Next();
    if (!line) return found;
    option = OptionValue(*line);
  }
  return found;
}

std::string FormatSettings(const Settings& settings) {
  std::string file;
  const Text* texts[] = {&settings.PathText, &settings.FileText, &settings.SearchText};
  int line = 0;
  for (const Text* text : texts) {
    const std::string label = SettingsLabels[line++];
    file += label + ValueBytes(*text, label.size()) + "\r\n";
  }
  for (int i = 0; i < OptionCount; ++i) {
    file += std::string(SettingsLabels[line++]) + (OptionAt(settings.Options, i) ? "YES" : "NO") +
            "\r\n";
  }
  return file;
}

}  // namespace trovask
