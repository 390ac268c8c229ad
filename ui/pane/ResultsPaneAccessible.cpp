/*
 * Answers Qt's accessibility text queries by translating between flat character offsets and the
 * pane's line and column positions. A cached table of line starts carries the translation:
 * LineOfOffset searches it, OffsetOf reads it, and the text, caret, selection and geometry queries
 * are built on those two. Text is read from the pane's model when asked for, so only the table can
 * go stale, and LineStarts checks it before use. Changes to the caret or selection go through the
 * pane's SetCaret. Notices take a separate path through Notify, to an observer shared by the whole
 * process and then to Qt.
 */
#include "ui/pane/ResultsPaneAccessible.h"

#include <algorithm>

#include "ui/pane/ResultsPane.h"

namespace {

std::function<void(QAccessibleEvent&)> noticeObserver;

// Returning null for another class leaves Qt free to try its other factories. The downcast rests
// on the class name matching.
QAccessibleInterface* ResultsPaneFactory(const QString& className, QObject* object) {
  if (className != QLatin1String("TResultsPane") || !object || !object->isWidgetType()) return nullptr;
  return new TResultsPaneAccessible(static_cast<TResultsPane*>(object));
}

}  // namespace

// The role says editable text, and state() then marks it read-only.
TResultsPaneAccessible::TResultsPaneAccessible(TResultsPane* pane)
    : QAccessibleWidget(pane, QAccessible::EditableText) {}

void TResultsPaneAccessible::InstallFactory() {
  // A function-local static is initialised once, so repeated calls install the factory a single
  // time. The comma expression only supplies a value to store.
  static const bool installed = (QAccessible::installFactory(ResultsPaneFactory), true);
  Q_UNUSED(installed);
}

// Qt asks for a widget's interface whenever its accessible name is set,
// listener or not; only an active platform passes a notice on to anyone.
bool TResultsPaneAccessible::Listening() { return noticeObserver || QAccessible::isActive(); }

void TResultsPaneAccessible::Notify(QAccessibleEvent& event) {
  // The observer runs first, and also when the platform's accessibility is inactive.
  if (noticeObserver) noticeObserver(event);
  QAccessible::updateAccessibility(&event);
}

void TResultsPaneAccessible::SetNoticeObserver(std::function<void(QAccessibleEvent&)> observer) {
  noticeObserver = std::move(observer);
}

// The downcast holds because the constructor accepts nothing but a TResultsPane.
TResultsPane* TResultsPaneAccessible::Pane() const { return static_cast<TResultsPane*>(widget()); }

const TListingModel& TResultsPaneAccessible::Lines() const { return Pane()->Model(); }

void* TResultsPaneAccessible::interface_cast(QAccessible::InterfaceType type) {
  // The cast must come before the conversion to void*: the text interface is a second base, so a
  // plain this would point at the wrong subobject.
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QAccessible::State TResultsPaneAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.readOnly = true;
  state.editable = false;
  state.multiLine = true;
  state.selectableText = true;
  return state;
}

// ---- Offsets and lines ----

const std::vector<qsizetype>& TResultsPaneAccessible::LineStarts() const {
  const TListingModel& lines = Lines();
  // Appending leaves earlier starts valid, so the table is rebuilt only after the pane was
  // emptied. The clear count catches this even when the new listing has already grown past the old
  // one, which comparing sizes alone would miss.
  if (generation_ != Pane()->ClearCount() || qsizetype(starts_.size()) > lines.Count()) {
    starts_.clear();
    generation_ = Pane()->ClearCount();
  }
  starts_.reserve(std::size_t(lines.Count()));
  // Only lines not yet in the table are added. The extra 1 is the line feed: lines of length 3, 0
  // and 5 start at 0, 4 and 5.
  for (qsizetype i = qsizetype(starts_.size()); i < lines.Count(); ++i)
    starts_.push_back(i == 0 ? 0 : starts_.back() + lines.LineLength(i - 1) + 1);
  return starts_;
}

qsizetype TResultsPaneAccessible::LineOfOffset(qsizetype offset) const {
  const std::vector<qsizetype>& starts = LineStarts();
  if (starts.empty()) return -1;
  const auto after = std::upper_bound(starts.begin(), starts.end(), offset);
  return std::max<qsizetype>(0, qsizetype(after - starts.begin()) - 1);
}

// The line must be a valid index unless the pane is empty, as the table is read without a bounds
// check.
qsizetype TResultsPaneAccessible::OffsetOf(qsizetype line, qsizetype column) const {
  const std::vector<qsizetype>& starts = LineStarts();
  return starts.empty() ? 0 : starts[std::size_t(line)] + column;
}

// The lines joined by line feeds.
int TResultsPaneAccessible::characterCount() const {
  const TListingModel& lines = Lines();
  // Line feeds stand only between lines, hence one fewer than the lines: lengths 3, 0 and 5 make 8
  // + 2 = 10.
  return lines.Empty() ? 0 : int(lines.Characters() + lines.Count() - 1);
}

QString TResultsPaneAccessible::text(int startOffset, int endOffset) const {
  const TListingModel& lines = Lines();
  startOffset = std::clamp(startOffset, 0, characterCount());
  endOffset = std::clamp(endOffset, startOffset, characterCount());
  if (startOffset == endOffset) return QString();
  const qsizetype first = LineOfOffset(startOffset);
  // The end is exclusive, so a range that stops at a line's start doesn't fetch that line.
  const qsizetype last = LineOfOffset(endOffset - 1);
  QString joined;
  for (qsizetype i = first; i <= last; ++i) {
    if (i > first) joined += u'\n';
    joined += lines.Line(i);
  }
  if (last + 1 < lines.Count() && OffsetOf(last + 1, 0) <= endOffset) joined += u'\n';
  const qsizetype from = startOffset - OffsetOf(first, 0);
  return joined.mid(from, endOffset - startOffset);
}

QString TResultsPaneAccessible::WholeLine(qsizetype line, int* startOffset, int* endOffset) const {
  const TListingModel& lines = Lines();
  // Callers may pass an index one off either end; both offsets then become -1, meaning no such
  // line.
  if (line < 0 || line >= lines.Count()) {
    *startOffset = *endOffset = -1;
    return QString();
  }
  const bool hasBreak = line + 1 < lines.Count();
  *startOffset = int(OffsetOf(line, 0));
  *endOffset = int(*startOffset + lines.LineLength(line) + (hasBreak ? 1 : 0));
  return hasBreak ? lines.Line(line) + u'\n' : lines.Line(line);
}

// Lines (and paragraphs, which are the same here) and characters are found
// without joining the whole text; words and sentences use Qt's own rules.
QString TResultsPaneAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                                             int* endOffset) const {
  const int count = characterCount();
  // An offset equal to the count is accepted, since the caret can stand after the last character.
  if (offset < 0 || offset > count || Lines().Empty()) {
    *startOffset = *endOffset = -1;
    return QString();
  }
  switch (type) {
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary:
      return WholeLine(LineOfOffset(offset), startOffset, endOffset);
    case QAccessible::CharBoundary:
      // No character follows the end of the text, so this falls to the -1 result below.
      if (offset == count) break;
      *startOffset = offset;
      *endOffset = offset + 1;
      return text(offset, offset + 1);
    case QAccessible::NoBoundary:
      *startOffset = 0;
      *endOffset = count;
      return text(0, count);
    default:
      return QAccessibleTextInterface::textAtOffset(offset, type, startOffset, endOffset);
  }
  *startOffset = *endOffset = -1;
  return QString();
}

QString TResultsPaneAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType type,
                                                 int* startOffset, int* endOffset) const {
  if (type != QAccessible::LineBoundary && type != QAccessible::ParagraphBoundary && type != QAccessible::CharBoundary)
    return QAccessibleTextInterface::textBeforeOffset(offset, type, startOffset, endOffset);
  // At offset 0 this passes -1, which textAtOffset rejects.
  if (type == QAccessible::CharBoundary) return textAtOffset(offset - 1, type, startOffset, endOffset);
  const int count = characterCount();
  if (offset <= 0 || offset > count) {
    *startOffset = *endOffset = -1;
    return QString();
  }
  return WholeLine(LineOfOffset(std::min(offset, count - 1)) - 1, startOffset, endOffset);
}

QString TResultsPaneAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                                                int* endOffset) const {
  if (type != QAccessible::LineBoundary && type != QAccessible::ParagraphBoundary && type != QAccessible::CharBoundary)
    return QAccessibleTextInterface::textAfterOffset(offset, type, startOffset, endOffset);
  if (type == QAccessible::CharBoundary) return textAtOffset(offset + 1, type, startOffset, endOffset);
  const int count = characterCount();
  if (offset < 0 || offset >= count) {
    *startOffset = *endOffset = -1;
    return QString();
  }
  // From the last line this asks for an index equal to the line count, which WholeLine answers
  // with -1 offsets.
  return WholeLine(LineOfOffset(offset) + 1, startOffset, endOffset);
}

// ---- Caret and selection ----

int TResultsPaneAccessible::cursorPosition() const {
  const TResultsPane::Position caret = Pane()->Caret();
  return int(OffsetOf(caret.Line, caret.Column));
}

void TResultsPaneAccessible::setCursorPosition(int position) {
  const qsizetype line = LineOfOffset(position);
  // A negative line means the pane is empty and has no place for a caret.
  if (line < 0) return;
  Pane()->SetCaret({line, position - OffsetOf(line, 0)});
}

int TResultsPaneAccessible::selectionCount() const { return Pane()->HasSelection() ? 1 : 0; }

void TResultsPaneAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
  if (selectionIndex != 0 || !Pane()->HasSelection()) return;
  // The range comes in text order, so start is never after end, even when the caret is the earlier
  // end.
  const auto [from, to] = Pane()->SelectionRange();
  *startOffset = int(OffsetOf(from.Line, from.Column));
  *endOffset = int(OffsetOf(to.Line, to.Column));
}

// The pane has a single selection, so adding one replaces what was selected.
void TResultsPaneAccessible::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

void TResultsPaneAccessible::removeSelection(int selectionIndex) {
  // Setting the caret where it already is, without extending, collapses the selection onto it.
  if (selectionIndex == 0) Pane()->SetCaret(Pane()->Caret());
}

void TResultsPaneAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex != 0 || Lines().Empty()) return;
  const auto at = [this](int offset) {
    const qsizetype line = LineOfOffset(std::clamp(offset, 0, characterCount()));
    return TResultsPane::Position{line, offset - OffsetOf(line, 0)};
  };
  // The order matters: the first call sets the fixed end, the second moves only the caret. An end
  // offset below the start therefore selects backwards.
  Pane()->SetCaret(at(startOffset));
  Pane()->SetCaret(at(endOffset), true);
}

// ---- Geometry ----

QRect TResultsPaneAccessible::characterRect(int offset) const {
  const qsizetype line = LineOfOffset(offset);
  if (line < 0) return QRect();
  const QRect inViewport = Pane()->CharacterRect({line, offset - OffsetOf(line, 0)});
  // Checked before mapping, so that a character off screen doesn't come back with a screen
  // position.
  if (inViewport.isNull()) return QRect();
  return QRect(Pane()->viewport()->mapToGlobal(inViewport.topLeft()), inViewport.size());
}

int TResultsPaneAccessible::offsetAtPoint(const QPoint& point) const {
  const QPoint inViewport = Pane()->viewport()->mapFromGlobal(point);
  // PositionAt gives the nearest place in the text, so points outside the viewport must be turned
  // away first.
  if (!Pane()->viewport()->rect().contains(inViewport) || Lines().Empty()) return -1;
  const TResultsPane::Position at = Pane()->PositionAt(inViewport);
  return int(OffsetOf(at.Line, at.Column));
}

void TResultsPaneAccessible::scrollToSubstring(int startIndex, int) {
  const qsizetype line = LineOfOffset(startIndex);
  // ScrollToLine also puts the caret at the line's start. The end index is ignored.
  if (line >= 0) Pane()->ScrollToLine(line);
}

QString TResultsPaneAccessible::attributes(int, int* startOffset, int* endOffset) const {
  // Plain text: no attributes anywhere.
  *startOffset = 0;
  *endOffset = characterCount();
  return QString();
}
