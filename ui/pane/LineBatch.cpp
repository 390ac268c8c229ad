#include "ui/pane/LineBatch.h"

#include <QString>

namespace {

// What a line's records beside its text take, about: its number, a share
// of its file's run and of its hits.
constexpr std::size_t RecordBytesPerLine = 16;

}  // namespace

void TLineBatch::AddOneLine(QStringView line, const LineSource& source, std::span<const HitRange> hits) {
  sources_.Add(lines_.Count(), source);
  hits_.Add(lines_.Count(), hits);
  lines_.Append(line);
}

// A heading's final line feed, or a file name's breaks, make further lines
// of the same source (most texts are one line, looked at once for that).
void TLineBatch::Add(QStringView text, const LineSource& source, std::span<const HitRange> hits) {
  if (IsOneLine(text)) return AddOneLine(text, source, hits);
  ForEachLine(text, [&](QStringView line) { AddOneLine(line, source, {}); });
}

void TLineBatch::AddPlain(std::string_view prefix, std::string_view bytes, const LineSource& source,
                          const std::shared_ptr<const trovask::SubmatchFinder>& finder) {
  // The bytes hold no line break (CRs are dropped, an LF ends the line); should one be there, it starts a line.
  if (!IsOneLine(QLatin1StringView(bytes.data(), qsizetype(bytes.size())))) {
    const QString text = QLatin1StringView(prefix.data(), qsizetype(prefix.size())) +
                         QLatin1StringView(bytes.data(), qsizetype(bytes.size()));
    return Add(text, source);
  }
  sources_.Add(lines_.Count(), source);
  hits_.AddPlain(lines_.Count(), finder, qsizetype(prefix.size()));
  lines_.Append(prefix, bytes);
}

// The records first: they name lines from Count() on.
void TLineBatch::Append(const TLineBatch& more) {
  sources_.Append(more.sources_, Count());
  hits_.Append(more.hits_, Count());
  lines_.Append(more.lines_);
}

void TLineBatch::Clear() {
  lines_.Clear();
  sources_.Clear();
  hits_.Clear();
}

std::size_t TLineBatch::BytesUsed() const { return lines_.BytesUsed() + std::size_t(Count()) * RecordBytesPerLine; }
