/*
 * Swaps each direction control for a visible mark and records its column, in ascending order, so
 * that columns can be mapped between the line's own text and the longer shown text.
 */
#include "ui/pane/ShownLine.h"

#include <algorithm>

namespace {

// "⟪U+202E⟫": one character becomes eight.
constexpr qsizetype MarkLength = 8;

QString Mark(QChar c) {
  const QString mark = QStringLiteral("\u27EAU+%1\u27EB").arg(uint(c.unicode()), 4, 16, QLatin1Char('0')).toUpper();
  Q_ASSERT(mark.size() == MarkLength);
  return mark;
}

}  // namespace

bool IsDirectionControl(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

TShownLine::TShownLine(QString text) {
  if (std::none_of(text.cbegin(), text.cend(), IsDirectionControl)) {
    shown_ = std::move(text);
    return;
  }
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (IsDirectionControl(text[i])) {
      controls_.push_back(i);
      shown_ += Mark(text[i]);
    } else {
      shown_ += text[i];
    }
  }
}

// Counts the controls strictly before the column, so a control's own column maps to its mark's
// start: with controls at 2 and 5, column 5 becomes 12.
qsizetype TShownLine::ToShown(qsizetype column) const {
  const auto before = std::lower_bound(controls_.begin(), controls_.end(), column) - controls_.begin();
  return column + before * (MarkLength - 1);
}

qsizetype TShownLine::FromShown(qsizetype shownColumn) const {
  qsizetype column = shownColumn;
  for (const qsizetype control : controls_) {
    // With a control at 2, shown columns 3 to 9 give 2, and 10 gives 3.
    const qsizetype markStart = ToShown(control);
    if (shownColumn <= markStart) break;
    if (shownColumn < markStart + MarkLength) return control;
    column -= MarkLength - 1;
  }
  return column;
}
