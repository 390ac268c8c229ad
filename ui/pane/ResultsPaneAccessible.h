// What assistive technology (a screen reader, through AT-SPI) sees of the
// results pane: read-only, multi-line text named after the pane, with its
// lines, the caret and the selection, and notices when lines are added or
// the pane is emptied. Offsets count the pane's text as its lines joined by
// line feeds.
#pragma once

#include <QAccessibleWidget>
#include <functional>
#include <vector>

class TListingModel;
class TResultsPane;

class TResultsPaneAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit TResultsPaneAccessible(TResultsPane* pane);

  // Makes Qt use this interface for every results pane.
  static void InstallFactory();
  // Whether anything listens: the platform's accessibility is on (a screen
  // reader runs), or an observer is set. Until then the pane builds no
  // notice's text; what is asked for is always read from the pane.
  static bool Listening();
  // Hands a notice about a pane, or about the window's other text (its
  // status bar), to the platform's accessibility (AT-SPI) and to the
  // observer, if any.
  static void Notify(QAccessibleEvent& event);
  // Sees every notice, also where the platform has no accessibility (tests).
  static void SetNoticeObserver(std::function<void(QAccessibleEvent&)> observer);

  void* interface_cast(QAccessible::InterfaceType type) override;
  QAccessible::State state() const override;

  // QAccessibleTextInterface
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int startOffset, int endOffset) const override;
  using QAccessibleWidget::text;
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                           int* endOffset) const override;
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                          int* endOffset) const override;
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                       int* endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

 private:
  TResultsPane* Pane() const;
  // What is read: the pane's lines.
  const TListingModel& Lines() const;
  // Where each line starts in the joined text, kept from the first query on
  // and extended as lines are appended.
  const std::vector<qsizetype>& LineStarts() const;
  qsizetype LineOfOffset(qsizetype offset) const;
  qsizetype OffsetOf(qsizetype line, qsizetype column) const;
  // The line with its line feed (none after the last), from start to end.
  QString WholeLine(qsizetype line, int* startOffset, int* endOffset) const;

  mutable std::vector<qsizetype> starts_;
  mutable quint64 generation_ = 0;
};
