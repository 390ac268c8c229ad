#include "cli/ConsoleStreams.h"

#include <cstring>

namespace trovask {

std::string_view Reason(int error) { return std::strerror(error); }

std::string WriteErrorText(int error) { return "trovask-cli: write error: " + std::string(Reason(error)) + "\n"; }

void ConsoleStreams::Emit(std::string_view bytes) {
  out_.Write(bytes);
  CheckOutput();
}

void ConsoleStreams::EndLine() {
  out_.EndLine();
  CheckOutput();
}

void ConsoleStreams::WriteErrorLine(std::string_view line) {
  out_.Flush();
  CheckOutput();
  err_.Write(line);
  err_.Flush();
}

void ConsoleStreams::ReportError(std::string_view path, int error, std::string_view message) {
  std::string line = "trovask-cli: ";
  if (error != 0) {
    line += path;
    line += ": ";
    line += Reason(error);
  } else {
    line += message;
  }
  line += '\n';
  WriteErrorLine(line);
}

void ConsoleStreams::CheckOutput() {
  if (!out_.Failed() || failureReported_) return;
  failureReported_ = true;
  const std::string line = WriteErrorText(out_.Error());
  err_.Write(line);
  err_.Flush();
}

bool ConsoleStreams::Finish() {
  out_.Flush();
  CheckOutput();
  return !out_.Failed();
}

}  // namespace trovask
