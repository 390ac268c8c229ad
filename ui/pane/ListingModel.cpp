#include "ui/pane/ListingModel.h"

ListedFile TListingModel::Source(qsizetype line) const {
  if (line < 0 || line >= Count()) return {};
  return sources_.At(line, lines_.LineLength(line) == 0);
}

// A line's source and hits are recorded before its text; should memory run
// out, the pane is emptied (TResultsPane::ShowFailureNotice).
void TListingModel::Append(QStringView text, const LineSource& source, std::span<const HitRange> hits) {
  if (IsOneLine(text)) {
    sources_.Add(Count(), source);
    hits_.Add(Count(), hits);
    lines_.Append(text);
    return;
  }
  ForEachLine(text, [&](QStringView line) {
    sources_.Add(Count(), source);
    lines_.Append(line);
  });
}

// The sources and hits first: they name lines from Count() on, whatever the store then holds.
void TListingModel::Take(const TLineBatch& batch) {
  const qsizetype first = Count();
  sources_.Append(batch.Sources(), first);
  hits_.Append(batch.Hits(), first);
  lines_.Append(batch.Lines());
}

void TListingModel::Clear() {
  lines_.Clear();
  sources_ = TLineSources();
  hits_ = TLineHits();
}
