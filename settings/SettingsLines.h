// The twelve lines of the settings file: how they are read and written.
#pragma once

#include <optional>
#include <streambuf>
#include <string>

#include "settings/SettingsFile.h"

namespace trovask {

// Reads the file's lines: every CR byte is dropped
// wherever it stands and a 0x1A byte ends the file. A line keeps at most
// SettingsLineLimit - 1 characters (the line feed is the last of the limit);
// the rest of a longer line is skipped, so the following lines keep their
// places. A zero byte ends the line's text.
// A last line without its line feed is read like any other.
class SettingsLineReader {
 public:
  explicit SettingsLineReader(std::streambuf& in) : in_(in) {}
  std::optional<std::string> Next();  // nullopt: the file has no more lines

 private:
  std::streambuf& in_;
  bool ended_ = false;
};

// The labels of the twelve lines, colon and blank included.
extern const char* const SettingsLabels[3 + OptionCount];

SettingsFound ParseSettingsLines(std::streambuf& in);

}  // namespace trovask
