/*
 * Appends lines to a plain-text document within a fixed capacity. AppendLine checks the room
 * first, inserts, then paints if the pacer says a paint is due; FlushPaint paints whatever is
 * still pending. Painting happens synchronously, so progress shows even while a search keeps the
 * event loop waiting.
 */
#include "ui/ResultsPane.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

qsizetype LinesInText(const QString& text) {
  qsizetype lines = 1;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;  // one break
    // The characters a text cursor turns into block breaks (the last two are
    // the frame marks).
    if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xfdd0) ||
        c == QChar(0xfdd1))
      ++lines;
  }
  return lines;
}

TResultsPane::TResultsPane(QWidget* parent, TPaintPacer::Clock clock)
    : QPlainTextEdit(parent), pacer_(std::move(clock)) {
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setFocusPolicy(Qt::StrongFocus);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setUndoRedoEnabled(false);  // the program only appends and empties: no history to keep
}

// An empty document still has one block, so only empty_ tells no lines from one empty line.
qsizetype TResultsPane::LineCount() const { return empty_ ? 0 : document()->blockCount(); }

bool TResultsPane::Fits(const QString& text) const {
  const qsizetype lines = LineCount() + LinesInText(text);
  // The document counts one line end per block. A pane holding "ab" counts 3, and appending "cd"
  // makes 3 + 2 + 1 = 6.
  const qsizetype characters = (empty_ ? 0 : document()->characterCount()) + text.size() + 1;
  return lines <= capacity_.Lines && characters <= capacity_.Characters;
}

bool TResultsPane::AppendLine(const QString& text) {
  if (!Fits(text)) return false;
  Insert(text);
  PaintIfDue();
  return true;
}

void TResultsPane::AppendNoticeLine(const QString& text) { Insert(text); }

void TResultsPane::Insert(const QString& text) {
  QTextCursor end(document());
  end.movePosition(QTextCursor::End);
  // The first line goes into the block that an empty document already has.
  if (!empty_) end.insertBlock();
  end.insertText(text);
  empty_ = false;
  pacer_.ChangeMade();
}

void TResultsPane::ClearLines() {
  clear();
  empty_ = true;
  pacer_.ChangeMade();
}

void TResultsPane::PaintIfDue() {
  if (pacer_.Due()) PaintNow();
}

void TResultsPane::FlushPaint() {
  if (pacer_.Pending()) PaintNow();
}

// The newest line is brought into view and painted before the search goes on.
void TResultsPane::PaintNow() {
  QScrollBar* bar = verticalScrollBar();
  bar->setValue(bar->maximum());
  viewport()->repaint();
  bar->repaint();
  pacer_.Painted();
}
