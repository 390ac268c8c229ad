#include "cli/ConsoleSink.h"

#include <algorithm>

#include "cli/Interrupt.h"
#include "engine/api/ListingLimit.h"

namespace trovask {

namespace {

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
  // ShowError may append a reason, which would otherwise land on a line of its own. Only one line
  // feed is removed.
  if (!text.empty() && text.back() == u'\n') text.remove_suffix(1);
  return text;
}

// C0 controls but TAB (and the line feeds that end a listed text), DEL and
// the C1 controls.
bool IsMarkedControl(char16_t c) {
  return (c < 0x20 && c != u'\t' && c != u'\n') || (c >= 0x7F && c <= 0x9F);
}

bool HasMarkedControl(std::string_view ascii) {
  return std::any_of(ascii.begin(), ascii.end(), [](char c) { return IsMarkedControl(char16_t(c)); });
}

}  // namespace

void ConsoleSink::AddResultLine(Text& text) {
  CutToListingLimit(text, state_);
  if (choices_.MarkControls) std::replace_if(text.begin(), text.end(), IsMarkedControl, u'?');
  line_.clear();
  AppendToUtf8(text, line_);
  WriteLine();
}

void ConsoleSink::AddListed(const Fact& fact, Text& text) {
  if (fact.Kind == FactKind::FileError || fact.Kind == FactKind::NoFileFound || fact.Kind == FactKind::FolderError)
    lastFileError_ = fact.Error;
  if (choices_.Count && ListsLines(fact.Kind)) return;
  AddResultLine(text);
}

// A line of ASCII bytes is one character a byte: it is written as it is,
// cut as its text would be; any other is listed from its text.
void ConsoleSink::AddListedLine(const Fact& fact, std::string_view prefix) {
  if (choices_.Count) return;
  const auto* bytes = reinterpret_cast<const unsigned char*>(fact.Bytes.data());
  if (!IsAscii(bytes, fact.Bytes.size()) || HoldsMarkedBytes(fact.Bytes) ||
      (choices_.MarkControls && HasMarkedControl(fact.Bytes))) {
    ResultSink::AddListedLine(fact, prefix);
    return;
  }
  const std::size_t listed = ListedLength(prefix.size() + fact.Bytes.size(), state_);
  const std::size_t ofPrefix = std::min(listed, prefix.size());
  line_.assign(prefix.substr(0, ofPrefix));
  line_.append(fact.Bytes.substr(0, listed - ofPrefix));
  WriteLine();
}

void ConsoleSink::WriteLine() {
  line_ += '\n';
  streams_.Emit(line_);
  streams_.EndLine();
  NoteFailure();
}

void ConsoleSink::NoteFailure() {
  if (streams_.Failed()) state_.OutputFailed = true;
}

void ConsoleSink::SetStatusText(const Text& text) {
  if (!choices_.Verbose) return;
  std::string line = ToUtf8(text);
  line += '\n';
  streams_.WriteErrorLine(line);
  NoteFailure();
}

void ConsoleSink::PumpEvents() {
  if (StopAsked()) state_.StopRequested = true;
}

bool ConsoleSink::StopAsked() const { return StopAskedBySignal(); }

DialogAnswer ConsoleSink::AskOkCancel(const Text& message, const Text& caption) {
  errorShown_ = true;
  std::string line = ToUtf8(caption) + ": " + ToUtf8(WithoutFinalLineFeed(message));
  if (lastFileError_ != 0) line += " (" + std::string(Reason(lastFileError_)) + ")";
  line += '\n';
  streams_.WriteErrorLine(line);
  NoteFailure();
  lastFileError_ = 0;
  return choices_.CancelOnError ? DialogAnswer::Cancel : DialogAnswer::Ok;
}

}  // namespace trovask
