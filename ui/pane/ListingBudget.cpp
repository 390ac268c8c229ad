/*
 * Keeps running totals of lines and characters, and refuses a text that would push either past the
 * capacity, leaving both totals as they were.
 */
#include "ui/pane/ListingBudget.h"

#include "ui/pane/LineStore.h"

const QStringList& ListingFailureNotice() {
  static const QStringList notice{
      QStringLiteral("Oops! There was a write error."),
      QString(),
      QStringLiteral("Too much data was written to this window."),
      QString(),
      QStringLiteral("Change the search parameters to limit the listed information. For"),
      QStringLiteral("example, select File Names Only."),
      QString(),
  };
  return notice;
}

// CountLines looks once at the usual text of one line.
bool TListingBudget::Take(QStringView text) { return TakeLines(CountLines(text), text.size()); }

bool TListingBudget::TakeLine(qsizetype characters) { return TakeLines(1, characters); }

bool TListingBudget::TakeLines(qsizetype count, qsizetype characters) {
  const qsizetype lines = lines_ + count;
  // The extra one is the last line's end; breaks inside the text are already in its size, so
  // "ab\ncd" counts 2 lines and 6 characters.
  const qsizetype total = characters_ + characters + 1;
  if (lines > capacity_.Lines || total > capacity_.Characters) return false;
  lines_ = lines;
  characters_ = total;
  return true;
}

void TListingBudget::StartOverWithNotice() {
  lines_ = characters_ = 0;
  // Counted without a check, so the totals may exceed a very small capacity.
  for (const QString& line : ListingFailureNotice()) {
    ++lines_;
    characters_ += line.size() + 1;
  }
}
