#include "cli/ConsoleSink.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <string>

namespace trovask {

namespace {

// The signal that asked the search to stop; 0 while none did. Read on the
// engine's threads as well, so an atomic (lock-free, hence safe in a handler).
std::atomic<int> interrupted{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnInterrupt(int signal) {
  if (interrupted.load() != 0) _exit(128 + signal);
  interrupted.store(signal);
}

// The listing's texts of the files themselves, left out with -c.
bool ListsLines(FactKind kind) {
  switch (kind) {
    case FactKind::Heading:
    case FactKind::Match:
    case FactKind::Context:
    case FactKind::ContextBreak:
    case FactKind::Separator:
      return true;
    default:
      return false;
  }
}

std::u16string_view WithoutFinalLineFeed(std::u16string_view text) {
  if (!text.empty() && text.back() == u'\n') text.remove_suffix(1);
  return text;
}

}  // namespace

void InstallInterruptHandler() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int InterruptingSignal() { return interrupted.load(); }

std::string_view Reason(int error) { return std::strerror(error); }

std::string WriteErrorText(int error) { return "trovask-cli: write error: " + std::string(Reason(error)) + "\n"; }

void ConsoleSink::AddResultLine(Text& text) {
  CutToListingLimit(text, state_);
  line_.clear();
  AppendToUtf8(text, line_);
  line_ += '\n';
  Emit(line_);
  EndLine();
}

void ConsoleSink::AddListed(const Fact& fact, Text& text) {
  if (fact.Kind == FactKind::FileError || fact.Kind == FactKind::NoFileFound || fact.Kind == FactKind::FolderError)
    lastFileError_ = fact.Error;
  if (choices_.Count && ListsLines(fact.Kind)) return;
  if (fact.Plain) {
    ListPlainLine(fact.Prefix, fact.Bytes);
    return;
  }
  AddResultLine(text);
}

void ConsoleSink::ListPlainLine(std::string_view prefix, std::string_view bytes) {
  const std::size_t listed = ListedLength(prefix.size() + bytes.size(), state_);
  const std::size_t ofPrefix = std::min(listed, prefix.size());
  line_.assign(prefix.substr(0, ofPrefix));
  line_.append(bytes.substr(0, listed - ofPrefix));
  line_ += '\n';
  Emit(line_);
  EndLine();
}

void QuietSink::AddListed(const Fact& fact, Text&) {
  // The first match settles the answer: like a listing that can take no
  // more, this ends the search at once.
  if (fact.Kind == FactKind::Match) state_.OutputFailed = true;
  if (fact.Kind == FactKind::FileError || fact.Kind == FactKind::NoFileFound) ReportFileError(fact);
}

void ConsoleSink::SetStatusText(const Text& text) {
  if (!choices_.Verbose) return;
  std::string line = ToUtf8(text);
  line += '\n';
  WriteErrorLine(line);
}

void ConsoleSink::PumpEvents() {
  if (StopAsked()) state_.StopRequested = true;
}

bool ConsoleSink::StopAsked() const { return interrupted.load(std::memory_order_relaxed) != 0; }

DialogAnswer ConsoleSink::AskOkCancel(const Text& message, const Text& caption) {
  errorShown_ = true;
  ShowError(message, caption);
  lastFileError_ = 0;
  return choices_.CancelOnError ? DialogAnswer::Cancel : DialogAnswer::Ok;
}

void ConsoleSink::ShowError(const Text& message, const Text& caption) {
  std::string line = ToUtf8(caption) + ": " + ToUtf8(WithoutFinalLineFeed(message));
  if (lastFileError_ != 0) line += " (" + std::string(Reason(lastFileError_)) + ")";
  line += '\n';
  WriteErrorLine(line);
}

void ConsoleSink::ReportFileError(const Fact& fact) {
  std::string line = "trovask-cli: ";
  if (fact.Error != 0) {
    line += fact.Path;
    line += ": ";
    line += Reason(fact.Error);
  } else {
    line += fact.Message;
  }
  line += '\n';
  WriteErrorLine(line);
}

void ConsoleSink::Emit(std::string_view bytes) {
  out_.Write(bytes);
  CheckOutput();
}

void ConsoleSink::EndLine() {
  out_.EndLine();
  CheckOutput();
}

// What stands on stdout goes out before the error that follows it.
void ConsoleSink::WriteErrorLine(std::string_view line) {
  out_.Flush();
  CheckOutput();
  err_.Write(line);
  err_.Flush();
}

void ConsoleSink::CheckOutput() {
  if (!out_.Failed() || failureReported_) return;
  failureReported_ = true;
  state_.OutputFailed = true;
  const std::string line = WriteErrorText(out_.Error());
  err_.Write(line);
  err_.Flush();
}

bool ConsoleSink::Finish() {
  out_.Flush();
  CheckOutput();
  return !out_.Failed();
}

}  // namespace trovask
