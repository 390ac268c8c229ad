// The settings file's reader against a plain reading of its rules, and the
// writer's output read back: any bytes at all may stand in the file.
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "Reference.h"
#include "settings/SettingsFile.h"

using namespace trovask;

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "settings: %s\n", what);
  std::abort();
}

// The file's lines: the bytes before the first 0x1A split at LF, a last line
// without LF counted when it holds any byte; in each line CRs are dropped,
// a zero byte ends the text and at most 99,999 characters are kept.
std::vector<std::string> Lines(std::string bytes) {
  bytes = bytes.substr(0, bytes.find('\x1A'));
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t lf = bytes.find('\n', start);
    const std::size_t end = lf == std::string::npos ? bytes.size() : lf;
    std::string line;
    for (std::size_t i = start; i < end; ++i) {
      if (bytes[i] != '\r') line += bytes[i];
    }
    line = line.substr(0, line.find('\0')).substr(0, SettingsLineLimit - 1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

SettingsFound ReferenceParse(const std::string& bytes) {
  SettingsFound found;
  const auto lines = Lines(bytes);
  std::optional<Text>* texts[] = {&found.PathText, &found.FileText, &found.SearchText};
  for (std::size_t i = 0; i < lines.size() && i < 12; ++i) {
    const std::string& line = lines[i];
    if (i >= 3) {
      found.Options[i - 3] = line.find("YES") != std::string::npos;
    } else if (const std::size_t colon = line.find(':'); colon != std::string::npos) {
      *texts[i] = reference::DecodeListed(line.substr(std::min(colon + 2, line.size())), 0xDC00);
    } else {
      *texts[i] = std::nullopt;
    }
  }
  return found;
}

bool Same(const SettingsFound& a, const SettingsFound& b) {
  return a.PathText == b.PathText && a.FileText == b.FileText && a.SearchText == b.SearchText &&
         a.Options == b.Options;
}

// The longest start of a text whose UTF-8 form fits in `room` bytes, cut
// between characters only.
Text FittingStart(const Text& text, std::size_t room) {
  std::size_t bytes = 0, i = 0;
  while (i < text.size()) {
    const char16_t c = text[i];
    const bool pair = c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                      text[i + 1] < 0xE000;
    const bool escapedByte = c >= 0xDC80 && c <= 0xDCFF;
    const std::size_t size = pair ? 4 : (c < 0x80 || escapedByte) ? 1 : c < 0x800 ? 2 : 3;
    if (bytes + size > room) break;
    bytes += size;
    i += pair ? 2 : 1;
  }
  return text.substr(0, i);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const SettingsFound found = ParseSettings(bytes);
  if (!Same(found, ReferenceParse(bytes))) Fail("read differently from the reference");

  // What was read, written and read again, comes back as far as its line holds it.
  const Settings settings = MergedSettings(Settings{}, found);
  const SettingsFound again = ParseSettings(FormatSettings(settings));
  const Text* texts[] = {&settings.PathText, &settings.FileText, &settings.SearchText};
  const std::optional<Text>* back[] = {&again.PathText, &again.FileText, &again.SearchText};
  const char* const labels[] = {"PATH: ", "FILE NAME: ", "STRINGS: "};
  for (int i = 0; i < 3; ++i) {
    const std::size_t room = SettingsLineLimit - 1 - std::string(labels[i]).size();
    if (*back[i] != FittingStart(*texts[i], room)) Fail("text not read back");
  }
  for (int i = 0; i < OptionCount; ++i) {
    if (again.Options[i] != OptionAt(settings.Options, i)) Fail("option not read back");
  }
  return 0;
}
