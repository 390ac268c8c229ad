/*
 * Passes result bytes to one output and error lines to the other, and checks the first for failure
 * after each write, line end or flush. An error line flushes stdout first, so the two keep their
 * order where both reach one terminal. failureReported_ limits the write error to a single line.
 */
#include "cli/ConsoleStreams.h"

namespace trovask {

// A name's control bytes as \xHH, so that an error line on a terminal
// neither breaks nor drives it.
void AppendEscaped(std::string_view bytes, std::string& out) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  for (const char c : bytes) {
    // Where char is signed, bytes from 0x80 up would compare as negative and be escaped; as
    // unsigned they pass through, so UTF-8 names stay readable. Byte 0x1B becomes \x1B.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      out += c;
      continue;
    }
    out += "\\x";
    out += Hex[byte >> 4];
    out += Hex[byte & 0xF];
  }
}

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
  // A known errno value replaces the message with the path and the system's reason.
  if (error != 0) return ReportError(path, Reason(error));
  line += message;
  line += '\n';
  WriteErrorLine(line);
}

void ConsoleStreams::ReportError(std::string_view path, std::string_view reason) {
  std::string line = "trovask-cli: ";
  AppendEscaped(path, line);
  line += ": ";
  line += reason;
  line += '\n';
  WriteErrorLine(line);
}

void ConsoleStreams::CheckOutput() {
  if (!out_.Failed() || out_.Cancelled() || failureReported_) return;
  failureReported_ = true;
  const std::string line = WriteErrorText(out_.Error());
  err_.Write(line);
  err_.Flush();
}

bool ConsoleStreams::Finish() {
  // Buffered bytes may fail only when flushed, so the result is read after this.
  out_.Flush();
  CheckOutput();
  return !out_.Failed();
}

}  // namespace trovask
