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
      *texts[i] = reference::Widen(line.substr(std::min(colon + 2, line.size())));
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
    if (*back[i] != texts[i]->substr(0, room)) Fail("text not read back");
  }
  for (int i = 0; i < OptionCount; ++i) {
    if (again.Options[i] != OptionAt(settings.Options, i)) Fail("option not read back");
  }
  return 0;
}
