// Finding in the results pane: every occurrence of the find bar's text is
// highlighted, the next or previous one is selected, and the caret moves to
// the next or previous matching line.
#include <QScrollBar>

#include "ui/pane/ResultsPane.h"

void TResultsPane::SetFindText(const QString& text, Qt::CaseSensitivity caseSensitivity) {
  if (text == findText_ && caseSensitivity == findCase_) return;
  findText_ = text;
  findCase_ = caseSensitivity;
  viewport()->update();
}

std::vector<HitRange> TResultsPane::FoundAt(qsizetype line) const {
  std::vector<HitRange> found;
  if (findText_.isEmpty()) return found;
  const QString text = Line(line);
  for (qsizetype at = text.indexOf(findText_, 0, findCase_); at >= 0;
       at = text.indexOf(findText_, at + findText_.size(), findCase_))
    found.push_back({std::uint16_t(at), std::uint16_t(findText_.size())});
  return found;
}

// From the selection's end onwards (or its start backwards), round the end
// of the listing to the other side once.
bool TResultsPane::FindNext(bool backwards) {
  if (findText_.isEmpty() || IsEmpty()) return false;
  const auto [from, to] = SelectionRange();
  const qsizetype count = model_.Count();
  for (qsizetype step = 0; step <= count; ++step) {
    const qsizetype line = backwards ? (from.Line - step + count) % count : (to.Line + step) % count;
    const QString text = Line(line);
    qsizetype at = -1;
    if (backwards) {
      const qsizetype before = step == 0 ? from.Column - 1 : text.size();
      if (before >= 0) at = text.lastIndexOf(findText_, before - findText_.size() + 1, findCase_);
      if (step == 0 && at >= 0 && at + findText_.size() > from.Column) at = -1;
    } else {
      at = text.indexOf(findText_, step == 0 ? to.Column : 0, findCase_);
    }
    if (at >= 0) {
      SetCaret({line, at});
      SetCaret({line, at + findText_.size()}, true);
      EnsureCaretVisible();
      return true;
    }
  }
  return false;
}

bool TResultsPane::GoToMatchingLine(bool backwards) {
  const qsizetype step = backwards ? -1 : 1;
  for (qsizetype line = caret_.Line + step; line >= 0 && line < model_.Count(); line += step) {
    if (model_.Kind(line) != ListedKind::Line) continue;
    ScrollToLine(line);
    return true;
  }
  return false;
}
