// The results pane's selection, mouse, keyboard and context menu: the user
// selects and copies text and moves through the lines; nothing can be typed.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>

#include "ui/pane/ResultsPane.h"
#include "ui/pane/ResultsPaneAccessible.h"

QString TResultsPane::SelectedText() const {
  if (!HasSelection()) return QString();
  const Position from = std::min(anchor_, caret_);
  const Position to = std::max(anchor_, caret_);
  if (from.Line == to.Line) return Line(from.Line).mid(from.Column, to.Column - from.Column);
  QString text = Line(from.Line).mid(from.Column);
  if (to.Line > from.Line + 1) text += u'\n' + model_.Joined(from.Line + 1, to.Line - 1);
  text += u'\n';
  text += Line(to.Line).left(to.Column);
  return text;
}

void TResultsPane::SetCaret(Position caret, bool extendSelection) {
  if (IsEmpty()) {
    caret = {};
  } else {
    caret.Line = std::clamp<qsizetype>(caret.Line, 0, model_.Count() - 1);
    caret.Column = std::clamp<qsizetype>(caret.Column, 0, LineLength(caret.Line));
  }
  const bool hadSelection = HasSelection();
  caret_ = caret;
  if (!extendSelection) anchor_ = caret;
  viewport()->update();
  AnnounceCaret();
  if (hadSelection || HasSelection()) emit SelectionChanged();
}

void TResultsPane::AnnounceCaret() {
  if (!TResultsPaneAccessible::Listening()) return;
  AnnounceNewLines();  // the offsets below count every line
  QAccessibleInterface* self = QAccessible::queryAccessibleInterface(this);
  QAccessibleTextInterface* text = self ? self->textInterface() : nullptr;
  if (!text) return;
  if (HasSelection()) {
    int from = 0, to = 0;
    text->selection(0, &from, &to);
    QAccessibleTextSelectionEvent selection(this, from, to);
    selection.setCursorPosition(text->cursorPosition());
    TResultsPaneAccessible::Notify(selection);
  } else {
    QAccessibleTextCursorEvent cursor(this, text->cursorPosition());
    TResultsPaneAccessible::Notify(cursor);
  }
}

void TResultsPane::ScrollToLine(qsizetype line) {
  SetCaret({line, 0});
  EnsureCaretVisible();
}

void TResultsPane::SelectAll() {
  if (IsEmpty()) return;
  anchor_ = {};
  SetCaret({model_.Count() - 1, LineLength(model_.Count() - 1)}, true);
}

void TResultsPane::Copy() {
  if (!HasSelection()) return;
  QGuiApplication::clipboard()->setText(SelectedText());
  const auto [from, to] = SelectionRange();
  emit Copied(to.Line - from.Line + (to.Column > 0 || to.Line == from.Line ? 1 : 0));
}

// ---- Mouse ----

void TResultsPane::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  SetCaret(PositionAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
  selecting_ = true;
}

// Dragging past the top or the bottom edge scrolls a line at a time.
void TResultsPane::mouseMoveEvent(QMouseEvent* event) {
  if (!selecting_) return;
  const QPoint point = event->position().toPoint();
  QScrollBar* bar = verticalScrollBar();
  if (point.y() < 0) bar->setValue(bar->value() - 1);
  if (point.y() > viewport()->height()) bar->setValue(bar->value() + 1);
  const QPoint inside(point.x(), std::clamp(point.y(), 0, viewport()->height() - 1));
  SetCaret(PositionAt(inside), true);
}

void TResultsPane::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const qsizetype line = LineAt(event->position().toPoint());
  if (line >= 0) emit LineActivated(line);
}

void TResultsPane::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !selecting_) return;
  selecting_ = false;
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (HasSelection() && clipboard->supportsSelection())
    clipboard->setText(SelectedText(), QClipboard::Selection);
}

// ---- Keyboard ----

// The menu key (which the window turns into a keyboard context menu event)
// and Shift+F10 open the pane's menu at the caret, not at the mouse or the
// middle of the pane.
bool TResultsPane::event(QEvent* event) {
  if (event->type() == QEvent::ContextMenu &&
      static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
    emit customContextMenuRequested(CaretMenuPoint());
    return true;
  }
  return QAbstractScrollArea::event(event);
}

QPoint TResultsPane::CaretMenuPoint() {
  EnsureCaretVisible();
  const QRect caret = CharacterRect(caret_);
  if (caret.isNull()) return QPoint(0, 0);
  return QPoint(caret.left(), caret.center().y());
}

// The caret's box in the pane's own coordinates, for input methods and for
// the window's placing of a keyboard context menu.
QVariant TResultsPane::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (query != Qt::ImCursorRectangle) return QAbstractScrollArea::inputMethodQuery(query);
  const QRect caret = CharacterRect(caret_);
  if (caret.isNull()) return QRect(viewport()->geometry().topLeft(), QSize(1, 1));
  return caret.translated(viewport()->geometry().topLeft());
}

void TResultsPane::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
    emit customContextMenuRequested(CaretMenuPoint());
  } else if (event->matches(QKeySequence::Copy)) {
    Copy();
  } else if (event->matches(QKeySequence::SelectAll)) {
    SelectAll();
  } else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !IsEmpty()) {
    emit LineActivated(caret_.Line);
  } else if (!HandleMoveKey(event)) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  event->accept();
}

// The arrows, Page Up and Down, Home and End move the caret; with Shift
// they extend the selection; Ctrl with Home or End goes to the first or the
// last line.
bool TResultsPane::HandleMoveKey(QKeyEvent* event) {
  const bool extend = event->modifiers() & Qt::ShiftModifier;
  const bool control = event->modifiers() & Qt::ControlModifier;
  static const int moveKeys[] = {Qt::Key_Up,   Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown,
                                 Qt::Key_Left, Qt::Key_Right, Qt::Key_Home,  Qt::Key_End};
  if (std::find(std::begin(moveKeys), std::end(moveKeys), event->key()) == std::end(moveKeys)) return false;
  if (IsEmpty()) return true;  // nowhere to go
  Position to = caret_;
  switch (event->key()) {
    case Qt::Key_Up: --to.Line; break;
    case Qt::Key_Down: ++to.Line; break;
    case Qt::Key_PageUp: to.Line -= LinesPerPage(); break;
    case Qt::Key_PageDown: to.Line += LinesPerPage(); break;
    case Qt::Key_Left:
      if (to.Column > 0) --to.Column;
      else if (to.Line > 0) to = {to.Line - 1, LineLength(to.Line - 1)};
      break;
    case Qt::Key_Right:
      if (to.Column < LineLength(to.Line)) ++to.Column;
      else if (to.Line + 1 < model_.Count()) to = {to.Line + 1, 0};
      break;
    case Qt::Key_Home: to = control ? Position{} : Position{to.Line, 0}; break;
    case Qt::Key_End:
      to = control ? Position{model_.Count() - 1, LineLength(model_.Count() - 1)}
                   : Position{to.Line, LineLength(to.Line)};
      break;
    default: break;
  }
  SetCaret(to, extend);  // held within the lines
  EnsureCaretVisible();
  return true;
}

void TResultsPane::EnsureCaretVisible() {
  SyncScrollRange();
  QScrollBar* bar = verticalScrollBar();
  if (caret_.Line < TopLine()) {
    bar->setValue(int(caret_.Line));
    return;
  }
  const qsizetype top = TopForBottomLine(caret_.Line);
  if (top > TopLine()) bar->setValue(int(top));
}

// ---- Focus ----

void TResultsPane::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void TResultsPane::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

