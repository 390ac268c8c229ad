#include "cli/ConsoleSink.h"

#include <csignal>
#include <string>
#include <unistd.h>

namespace trovask {

namespace {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int) {
  if (interrupted) _exit(130);
  interrupted = 1;
}

void WriteLine(std::FILE* stream, std::u16string_view text) {
  const std::string bytes = ToUtf8(text);
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  std::fputc('\n', stream);
}

std::u16string_view WithoutFinalLineFeed(std::u16string_view text) {
  if (!text.empty() && text.back() == u'\n') text.remove_suffix(1);
  return text;
}

}  // namespace

void InstallInterruptHandler() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
}

void ConsoleSink::AddResultLine(Text& text) {
  CutToListingLimit(text, state_);
  WriteLine(out_, text);
}

void ConsoleSink::SetStatusText(const Text& text) {
  if (verbose_) WriteLine(err_, text);
}

void ConsoleSink::PumpEvents() {
  if (interrupted) state_.StopRequested = true;
}

DialogAnswer ConsoleSink::AskOkCancel(const Text& message, const Text& caption) {
  errorShown_ = true;
  std::fflush(out_);
  Text line = caption + u": ";
  line += WithoutFinalLineFeed(message);
  WriteLine(err_, line);
  return cancelOnError_ ? DialogAnswer::Cancel : DialogAnswer::Ok;
}

}  // namespace trovask
