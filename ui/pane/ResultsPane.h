// The results pane: a read-only view of plain lines to which a search
// appends its lines a batch at a time. The lines are kept in one model
// (TListingModel: a compact store, and which file each line came from and
// where its hits are), and only the lines on screen are laid out and drawn,
// so appending is cheap however long the listing grows; paints are paced to
// the display. Long lines wrap at the pane's edge; text can be selected with
// the mouse and the keyboard and copied.
#pragma once

#include <QAbstractScrollArea>
#include <QTextOption>
#include <algorithm>
#include <memory>
#include <utility>

#include "ui/pane/LaidOutLines.h"
#include "ui/pane/LineBatch.h"
#include "ui/pane/ListingBudget.h"
#include "ui/pane/ListingModel.h"
#include "ui/pane/PaintPacer.h"

class QTimer;

class TResultsPane : public QAbstractScrollArea {
  Q_OBJECT

 public:
  // What the pane holds at most; what a run lists is counted against it
  // before it is appended (Budget).
  using Capacity = TListingBudget::Capacity;
  static constexpr Capacity DefaultCapacity{1'000'000, 64 * 1024 * 1024};

  // A place in the text: a line and a character in it.
  struct Position {
    qsizetype Line = 0;
    qsizetype Column = 0;
    friend auto operator<=>(const Position&, const Position&) = default;
  };

  explicit TResultsPane(QWidget* parent = nullptr, TPaintPacer::Clock clock = TPaintPacer::SteadyClock());
  ~TResultsPane() override;

  // Appends the text as the pane's new last line; each line break in it
  // starts a further line. hits: where the search strings occur in it,
  // drawn highlighted.
  void AppendLine(QStringView text, const LineSource& source = {}, std::span<const HitRange> hits = {});
  // Appends the batch's lines, as a search hands them over.
  void AppendLines(const TLineBatch& batch);
  // Appends a line, painted with the next paint.
  void AppendNoticeLine(QStringView text);
  void ClearLines();
  // Empties the pane and writes its failure notice (ListingFailureNotice).
  void ShowFailureNotice();

  // The lines, with their files and hits: what the pane shows, and what its
  // accessibility and the window's actions read.
  const TListingModel& Model() const { return model_; }
  bool IsEmpty() const { return model_.Empty(); }
  qsizetype LineCount() const { return model_.Count(); }
  qsizetype CharacterCount() const;  // line ends included, as for the capacity
  // The length of the text as its lines joined by line feeds.
  qsizetype TextLength() const { return IsEmpty() ? 0 : CharacterCount() - 1; }
  // How often the pane was emptied: a change tells that offsets start anew.
  quint64 ClearCount() const { return clearCount_; }
  QString Line(qsizetype index) const { return model_.Line(index); }
  qsizetype LineLength(qsizetype index) const { return model_.LineLength(index); }
  QString PlainText() const { return model_.Joined(0, model_.Count() - 1); }
  // The listing as a file holds it: UTF-8, each line ended by a line feed,
  // names that are not UTF-8 kept as their own bytes.
  QByteArray ListingBytes() const;
  qsizetype BytesHeld() const { return model_.BytesHeld(); }

  // The file a line leads to, if any.
  ListedFile ListedFileAt(qsizetype line) const { return model_.Source(line); }
  qsizetype SourceBytesHeld() const { return model_.SourceBytesHeld(); }
  // Whether a line is listed around a matching one (drawn muted).
  bool IsContextLine(qsizetype line) const { return model_.Kind(line) == ListedKind::Context; }
  // Where a line's hits are; none for most lines.
  std::vector<HitRange> HitsAt(qsizetype line) const { return model_.Hits(line); }
  qsizetype HitBytesHeld() const { return model_.HitBytesHeld(); }

  void SetCapacity(Capacity capacity) { capacity_ = capacity; }
  Capacity GetCapacity() const { return capacity_; }
  // What the pane can still take, as it stands now.
  TListingBudget Budget() const { return TListingBudget(capacity_, LineCount(), CharacterCount()); }

  // Selection and the caret (the selection's moving end).
  bool HasSelection() const { return anchor_ != caret_; }
  QString SelectedText() const;
  Position Caret() const { return caret_; }
  // The selection's ends in text order.
  std::pair<Position, Position> SelectionRange() const { return std::minmax(anchor_, caret_); }
  void SetCaret(Position caret, bool extendSelection = false);
  void SelectAll();
  // Copies the selection, and tells of it (Copied).
  void Copy();

  // The line at a point of the viewport, or -1 below the last line.
  qsizetype LineAt(QPoint viewportPoint) const;
  // The place in the text nearest to a point of the viewport.
  Position PositionAt(QPoint viewportPoint) const;
  // A character's box in the viewport; null when it is not on screen.
  QRect CharacterRect(Position position) const;
  // Puts the caret at the line's start and scrolls it into view.
  void ScrollToLine(qsizetype line);
  // Where a menu opened from the keyboard stands: at the caret, in the
  // viewport, which is scrolled to show it.
  QPoint CaretMenuPoint();
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  qsizetype FirstVisibleLine() const;

  // Finding (ResultsPaneFind.cpp): every occurrence of the text is drawn
  // highlighted; none when it is empty.
  void SetFindText(const QString& text, Qt::CaseSensitivity caseSensitivity);
  const QString& FindText() const { return findText_; }
  // Keeps a band of so many pixels above the lines free, for the find bar.
  void ReserveTop(int pixels) { setViewportMargins(0, pixels, 0, 0); }
  // Where the find text occurs in a line, as columns of its text.
  std::vector<HitRange> FoundAt(qsizetype line) const;
  // Selects the next occurrence after the selection (or the previous one
  // before it), going round the listing's end, and scrolls it into view;
  // false when there is none.
  bool FindNext(bool backwards = false);
  // Puts the caret at the start of the next (or previous) matching line,
  // passing over headings, context lines and the rest; false when none.
  bool GoToMatchingLine(bool backwards = false);

  // Paints what changed when the last paint is a frame old, or at once.
  void PaintIfDue();
  void FlushPaint();
  // The same, but painted with the window's next paint rather than at once:
  // when the window is about to paint other changes too.
  void FlushPaintLater();
  bool PaintPending() const { return pacer_.Pending(); }

 signals:
  void SelectionChanged();
  // A double click on a line, or Enter on the caret's line.
  void LineActivated(qsizetype line);
  // The selection was copied: so many lines of text.
  void Copied(qsizetype lines);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void LinesAdded();
  // at once: painted before it returns; otherwise with the window's next paint.
  void PaintNow(bool atOnce = true);
  void ScheduleSync();
  void SyncScrollRange();

  // A line as shown and laid out at the pane's width: kept, so that a paint
  // and the sync before it lay it out once.
  const TLaidOutLines::Line& LaidOut(qsizetype line) const;
  // prefix: the length of the line's number before its own text.
  std::unique_ptr<QTextLayout> LayOut(const TShownLine& line, qsizetype prefix) const;
  QTextOption TabbedOption(const QString& text, qsizetype prefix) const;
  qreal LineHeight(qsizetype line) const;
  qsizetype TopForBottomLine(qsizetype line) const;  // the first line when line is the last shown
  qsizetype TopLine() const;
  void EnsureCaretVisible();
  // Tells assistive technology of lines added since it was last told, and of
  // the caret and the selection.
  void AnnounceNewLines();
  void AnnounceCaret();
  bool HandleMoveKey(QKeyEvent* event);
  qsizetype LinesPerPage() const;

  TListingModel model_;
  mutable TLaidOutLines laidOut_;  // forgotten when the width, the font or the lines change
  Capacity capacity_ = DefaultCapacity;
  TPaintPacer pacer_;
  QTimer* syncTimer_ = nullptr;  // paints pending lines once the event loop runs
  QTextOption wrap_;
  Position anchor_;
  Position caret_;
  bool selecting_ = false;  // a mouse drag is under way
  quint64 clearCount_ = 0;
  qsizetype announcedLines_ = 0;  // lines that assistive technology was told of
  qsizetype announcedLength_ = 0;
  QString findText_;
  Qt::CaseSensitivity findCase_ = Qt::CaseInsensitive;
};
