#include "ui/search/ListingRelay.h"

#include <atomic>

#include "engine/text/Text.h"
#include "ui/pane/LineStore.h"

using trovask::DialogAnswer;
using trovask::Fact;
using trovask::FactKind;
using trovask::Text;

namespace {

// The relay hands its lines over so many at a time, and at every read, event
// pump, question and file's end, so that a line waits no longer than that.
constexpr qsizetype HandOverLines = 512;
constexpr std::size_t HandOverBytes = 64 * 1024;

// Files are numbered across runs: the pane tells the files of two runs
// apart by their numbers alone.
std::atomic<std::uint32_t> filesListed{0};

ListedKind KindOf(FactKind kind) {
  switch (kind) {
    case FactKind::Heading: return ListedKind::Heading;
    case FactKind::Match: return ListedKind::Line;
    case FactKind::Context: return ListedKind::Context;
    case FactKind::FileError: return ListedKind::Error;
    default: return ListedKind::Other;  // closing lines, "--", and a mask that matches nothing
  }
}

}  // namespace

void TListingRelay::AddListed(const Fact& fact, Text& text) {
  List(&fact, text);
  // A file's lines are complete: they are not kept waiting for the next file's reads.
  if (fact.Kind == FactKind::Separator) HandOver();
}

LineSource TListingRelay::SourceOf(const Fact& fact) {
  LineSource source;
  source.Kind = KindOf(fact.Kind);
  if (source.Kind == ListedKind::Other) return source;
  if (fact.Path != filePath_) {
    filePath_ = fact.Path;
    fileText_ = QString::fromStdU16String(trovask::FromUtf8(fact.Path));
    file_ = filesListed.fetch_add(1, std::memory_order_relaxed) + 1;
  }
  source.File = file_;
  source.Path = fileText_;
  source.Number = fact.LineNumber;
  return source;
}

void TListingRelay::List(const Fact* fact, Text& text) {
  const qsizetype listed = qsizetype(text.size());
  trovask::CutToListingLimit(text, state_);  // in the caller's text
  if (!Fits(budget_.Take(QStringView(text.data(), qsizetype(text.size()))))) return;
  const LineSource source = fact ? SourceOf(*fact) : LineSource{};
  if (fact && fact->Kind == FactKind::Match) ListMatch(fact->Bytes, text, listed, source);
  else held_.Lines().Add(text, source);
  Counted();
}

bool TListingRelay::Fits(bool taken) {
  if (taken) return true;
  held_.StartOver();
  budget_.StartOverWithNotice();
  state_.OutputFailed = true;
  return false;
}

// A matching line of ASCII bytes (none listed as a mark) not cut by the listing limit crosses as
// its prefix and bytes, one byte a character (a plain line: see
// PlainLinePrefix), and its hits are found in the pane, only for the lines
// that are drawn; any other is listed from its text, made here.
void TListingRelay::AddListedLine(const Fact& fact, std::string_view prefix) {
  const std::size_t length = prefix.size() + fact.Bytes.size();
  const auto* bytes = reinterpret_cast<const unsigned char*>(fact.Bytes.data());
  if (fact.Kind != FactKind::Match || !trovask::IsAscii(bytes, fact.Bytes.size()) ||
      trovask::HoldsMarkedBytes(fact.Bytes) || trovask::ListedLength(length, state_) < length) {
    lineText_.clear();
    trovask::AppendListedLine(fact, prefix, lineText_);
    List(&fact, lineText_);
    return;
  }
  // The prefix and a byte a character: the line's bytes hold no line break (CRs are dropped).
  Q_ASSERT(IsOneLine(QLatin1StringView(fact.Bytes.data(), qsizetype(fact.Bytes.size()))));
  if (!Fits(budget_.TakeLine(qsizetype(length)))) return;
  held_.Lines().AddPlain(prefix, fact.Bytes, SourceOf(fact), hits_);
  Counted();
}

// The hits of a matching line that is not plain (AddListedLine) are found here,
// where the line's bytes are at hand; only those in the shown text cross to
// the window.
void TListingRelay::ListMatch(std::string_view bytes, std::u16string_view shown, qsizetype listedLength,
                              const LineSource& source) {
  lineHits_.clear();
  AppendHitsIn(HitSourceOf(bytes, *hits_, listedLength, qsizetype(shown.size())), *hits_, lineHits_, found_);
  held_.Lines().Add(shown, source, lineHits_);
}

void TListingRelay::PumpEvents() {
  HandOver();
  if (handOver_.StopAsked()) state_.StopRequested = true;
}

// The line that the box speaks of is in the pane before the box shows.
DialogAnswer TListingRelay::AskOkCancel(const Text& message, const Text& caption) {
  HandOver();
  return handOver_.Ask(message, caption);
}

void TListingRelay::HandOver() {
  if (!held_.Empty()) handOver_.Post(held_);
}

void TListingRelay::Counted() {
  if (held_.Lines().Count() >= HandOverLines || held_.BytesUsed() >= HandOverBytes) HandOver();
}
