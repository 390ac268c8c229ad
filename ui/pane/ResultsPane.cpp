// The results pane's lines, paced painting and the geometry of
// wrapped lines. Mouse, keyboard and selection are in ResultsPaneInput.cpp.
#include "ui/pane/ResultsPane.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimer>

#include "engine/print/ListingTexts.h"
#include "engine/text/Text.h"
#include "ui/pane/ResultsPaneAccessible.h"
#include "ui/pane/ShownLine.h"

namespace {

constexpr int Margin = 4;  // pixels around the text, as in the platform's text boxes
// Behind a hit: a light amber that the style's dark text reads on.
constexpr QRgb HitBackground = 0xffe08a;
// Behind what the find bar found: a light green, told apart from the hits.
constexpr QRgb FoundBackground = 0x9be7a0;

}  // namespace

TResultsPane::TResultsPane(QWidget* parent, TPaintPacer::Clock clock)
    : QAbstractScrollArea(parent), pacer_(std::move(clock)), syncTimer_(new QTimer(this)) {
  setFocusPolicy(Qt::StrongFocus);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);  // both bars; wrapped text needs no sideways scrolling
  horizontalScrollBar()->setRange(0, 0);
  viewport()->setBackgroundRole(QPalette::Base);
  // paintEvent draws text alone, so the background has to be filled before it runs.
  viewport()->setAutoFillBackground(true);
  viewport()->setCursor(Qt::IBeamCursor);
  // A long word with no boundary is broken anywhere, so no row is wider than the pane and the
  // horizontal range can stay at 0.
  wrap_.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  wrap_.setTextDirection(Qt::LeftToRight);  // every line, whatever its first letters
  setLayoutDirection(Qt::LeftToRight);
  TResultsPaneAccessible::InstallFactory();
  syncTimer_->setSingleShot(true);
  // A single-shot timer is already inactive when its slot runs, so ScheduleSync can start it again
  // for the rest of the frame if it fired too early.
  connect(syncTimer_, &QTimer::timeout, this, [this] {
    if (pacer_.Due()) PaintNow();
    else ScheduleSync();
  });
}

TResultsPane::~TResultsPane() = default;

// ---- Lines ----

qsizetype TResultsPane::CharacterCount() const { return model_.Characters() + model_.Count(); }

void TResultsPane::AppendLine(QStringView text, const LineSource& source, std::span<const HitRange> hits) {
  model_.Append(text, source, hits);
  LinesAdded();
  if (pacer_.DueAfterChange()) PaintNow();
}

// A batch is one change: the clock is read once for it.
void TResultsPane::AppendLines(const TLineBatch& batch) {
  if (batch.Empty()) return;
  model_.Take(batch);
  LinesAdded();
  if (pacer_.Due()) PaintNow();
}

void TResultsPane::AppendNoticeLine(QStringView text) {
  model_.Append(text);
  LinesAdded();
}

// The sync timer runs while a change waits (a paint stops it), so it is
// started only by the first change after a paint, not asked for each line.
void TResultsPane::LinesAdded() {
  const bool waiting = pacer_.Pending();
  pacer_.ChangeMade();
  if (!waiting) ScheduleSync();
}

void TResultsPane::ShowFailureNotice() {
  ClearLines();
  for (const QString& line : ListingFailureNotice()) AppendNoticeLine(line);
}

void TResultsPane::ClearLines() {
  const bool hadSelection = HasSelection();
  const bool announce = TResultsPaneAccessible::Listening() && announcedLines_ > 0;
  const QString removed = announce ? model_.Joined(0, announcedLines_ - 1) : QString();
  model_.Clear();
  laidOut_.Forget();
  ++clearCount_;
  announcedLines_ = announcedLength_ = 0;
  if (announce) {
    QAccessibleTextRemoveEvent event(this, 0, removed);
    TResultsPaneAccessible::Notify(event);
  }
  anchor_ = caret_ = {};
  selecting_ = false;
  pacer_.ChangeMade();
  ScheduleSync();
  SyncScrollRange();
  viewport()->update();
  if (hadSelection) emit SelectionChanged();
}

QByteArray TResultsPane::ListingBytes() const {
  QByteArray bytes;
  bytes.reserve(CharacterCount());
  for (qsizetype i = 0; i < model_.Count(); ++i) {
    const QString line = Line(i);
    bytes += trovask::ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(line.utf16()),
                                                 std::size_t(line.size())));
    bytes += '\n';
  }
  return bytes;
}

// ---- Painting ----

void TResultsPane::PaintIfDue() {
  if (pacer_.Due()) PaintNow();
}

void TResultsPane::FlushPaint() {
  if (pacer_.Pending()) PaintNow();
}

void TResultsPane::FlushPaintLater() {
  if (pacer_.Pending()) PaintNow(false);
}

// The newest line is brought into view, while the view stands at the end,
// and painted before the search goes on: a view scrolled away stays where it
// is, so that a listing can be read during a search, and following resumes
// once it is back at the end. One repaint paints every part of the window waiting to be painted, the
// scroll bar marked first among them: a second for the bar would paint it,
// and every widget beneath it (it is not opaque), twice.
void TResultsPane::PaintNow(bool atOnce) {
  syncTimer_->stop();
  QScrollBar* bar = verticalScrollBar();
  const bool following = bar->value() >= bar->maximum();
  SyncScrollRange();
  if (following) bar->setValue(bar->maximum());
  bar->update();
  if (atOnce) viewport()->repaint();
  else viewport()->update();
  pacer_.Painted();
  AnnounceNewLines();
}

// One notice for all the lines of a paint, not one per line.
void TResultsPane::AnnounceNewLines() {
  if (announcedLines_ == model_.Count()) return;
  if (TResultsPaneAccessible::Listening()) {
    QString added;
    if (announcedLines_ > 0) added += u'\n';  // after the line last announced
    model_.AppendJoined(announcedLines_, model_.Count() - 1, added);
    QAccessibleTextInsertEvent event(this, int(announcedLength_), added);
    TResultsPaneAccessible::Notify(event);
  }
  announcedLines_ = model_.Count();
  announcedLength_ = TextLength();
}

// Lines appended outside a search, or in a lull of one, are painted when the
// event loop next runs, paced like the rest.
void TResultsPane::ScheduleSync() {
  // A running timer already serves this change, because the wait counts from the last paint and
  // not from the change.
  if (!syncTimer_->isActive()) syncTimer_->start(int(pacer_.MsUntilDue()));
}

void TResultsPane::SyncScrollRange() {
  QScrollBar* bar = verticalScrollBar();
  bar->setRange(0, IsEmpty() ? 0 : int(TopForBottomLine(model_.Count() - 1)));
  bar->setSingleStep(1);
  bar->setPageStep(int(LinesPerPage()));
}

void TResultsPane::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const QColor text = palette().color(QPalette::Text);
  const QColor muted = palette().color(QPalette::PlaceholderText);
  const Position from = std::min(anchor_, caret_);
  const Position to = std::max(anchor_, caret_);
  QTextLayout::FormatRange selected;
  selected.format.setBackground(palette().brush(QPalette::Highlight));
  selected.format.setForeground(palette().brush(QPalette::HighlightedText));
  QTextLayout::FormatRange hit;
  hit.format.setBackground(QColor::fromRgb(HitBackground));
  QTextLayout::FormatRange found;
  found.format.setBackground(QColor::fromRgb(FoundBackground));
  qreal y = Margin;
  for (qsizetype i = TopLine(); i < model_.Count() && y < viewport()->height(); ++i) {
    const TLaidOutLines::Line& laidOut = LaidOut(i);
    const auto& shown = laidOut.Shown;  // not a structured binding: clang 14 cannot capture one
    const auto& layout = laidOut.Layout;
    painter.setPen(IsContextLine(i) ? muted : text);
    QList<QTextLayout::FormatRange> selections;
    const auto range = [&shown](QTextLayout::FormatRange format, qsizetype start, qsizetype end) {
      format.start = int(shown.ToShown(start));
      format.length = int(shown.ToShown(end) - format.start);
      return format;
    };
    for (const HitRange& h : HitsAt(i)) selections << range(hit, h.Start, h.Start + h.Length);
    for (const HitRange& f : FoundAt(i)) selections << range(found, f.Start, f.Start + f.Length);
    // The selection comes last, so that it is drawn over the hits.
    if (HasSelection() && from.Line <= i && i <= to.Line)
      selections << range(selected, i == from.Line ? from.Column : 0, i == to.Line ? to.Column : LineLength(i) + 1);
    layout->draw(&painter, QPointF(Margin, y), selections);
    if (hasFocus() && caret_.Line == i)
      layout->drawCursor(&painter, QPointF(Margin, y), int(shown.ToShown(caret_.Column)));
    y += layout->boundingRect().height();
  }
}

// The distances are in lines, whose heights vary with wrapping, so the view is redrawn and not
// shifted.
void TResultsPane::scrollContentsBy(int, int) { viewport()->update(); }

void TResultsPane::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  laidOut_.Forget();
  const bool atEnd = verticalScrollBar()->value() == verticalScrollBar()->maximum();
  SyncScrollRange();
  if (atEnd) verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void TResultsPane::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  laidOut_.Forget();  // a font's, a style's (the bar's width) or any other change
  if (event->type() == QEvent::FontChange) {
    SyncScrollRange();
    viewport()->update();
  }
}

// ---- Geometry of wrapped lines ----

const TLaidOutLines::Line& TResultsPane::LaidOut(qsizetype line) const {
  if (const TLaidOutLines::Line* kept = laidOut_.Find(line)) return *kept;
  const QString text = Line(line);
  const ListedKind kind = model_.Kind(line);
  const bool numbered = kind == ListedKind::Line || kind == ListedKind::Context;
  const qsizetype prefix = numbered ? qsizetype(trovask::LineNumberPrefixLength(
                                          {reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())}))
                                    : 0;
  TShownLine shown(text);
  std::unique_ptr<QTextLayout> layout = LayOut(shown, prefix);
  return laidOut_.Keep(line, {std::move(shown), std::move(layout)});
}

// A tab moves on to the next stop of eight average characters, counted from
// the start of the line's own text: after its number where it has one, so
// that "00016: alpha<TAB>beta" reads as the file's line does.
QTextOption TResultsPane::TabbedOption(const QString& text, qsizetype prefix) const {
  QTextOption option = wrap_;
  const qsizetype tabs = text.count(u'\t');
  if (tabs == 0) return option;
  const QFontMetricsF metrics(font());
  const qreal distance = std::max<qreal>(1, 8 * metrics.averageCharWidth());
  const qreal origin = metrics.horizontalAdvance(text.left(prefix));
  const qreal width = std::max(1, viewport()->width() - 2 * Margin);
  QList<QTextOption::Tab> stops;
  for (qreal at = origin + distance; stops.size() < tabs + width / distance + 1; at += distance)
    stops << QTextOption::Tab(at, QTextOption::LeftTab);
  option.setTabs(stops);
  option.setTabStopDistance(distance);
  return option;
}

std::unique_ptr<QTextLayout> TResultsPane::LayOut(const TShownLine& line, qsizetype prefix) const {
  auto layout = std::make_unique<QTextLayout>(line.Text(), font(), viewport());
  layout->setTextOption(TabbedOption(line.Text(), prefix));
  layout->setCacheEnabled(true);
  const qreal width = std::max(1, viewport()->width() - 2 * Margin);
  qreal y = 0;
  layout->beginLayout();
  for (QTextLine row = layout->createLine(); row.isValid(); row = layout->createLine()) {
    row.setLineWidth(width);
    row.setPosition(QPointF(0, y));
    y += row.height();
  }
  layout->endLayout();
  return layout;
}

qreal TResultsPane::LineHeight(qsizetype line) const {
  return LaidOut(line).Layout->boundingRect().height();
}

qsizetype TResultsPane::TopForBottomLine(qsizetype line) const {
  qreal room = viewport()->height() - 2 * Margin;
  qsizetype top = line;
  while (top >= 0) {
    const qreal height = LineHeight(top);
    if (height > room && top != line) break;
    room -= height;
    --top;
    if (room <= 0) break;
  }
  return top + 1;
}

qsizetype TResultsPane::TopLine() const {
  return std::clamp<qsizetype>(verticalScrollBar()->value(), 0, std::max<qsizetype>(0, model_.Count() - 1));
}

qsizetype TResultsPane::FirstVisibleLine() const { return TopLine(); }

qsizetype TResultsPane::LinesPerPage() const {
  // An estimate from unwrapped line height: 208 pixels less the margins at 20 per line give 10. It
  // is at least 1, so that Page Up and Page Down always have a step.
  return std::max(1, (viewport()->height() - 2 * Margin) / std::max(1, fontMetrics().lineSpacing()));
}

TResultsPane::Position TResultsPane::PositionAt(QPoint point) const {
  if (IsEmpty()) return {};
  qreal y = Margin;
  for (qsizetype i = TopLine(); i < model_.Count(); ++i) {
    const TLaidOutLines::Line& laidOut = LaidOut(i);
    const auto& shown = laidOut.Shown;  // not a structured binding: clang 14 cannot capture one
    const auto& layout = laidOut.Layout;
    const qreal height = layout->boundingRect().height();
    if (point.y() < y + height || i == model_.Count() - 1) {
      for (int r = 0; r < layout->lineCount(); ++r) {
        const QTextLine row = layout->lineAt(r);
        if (point.y() < y + row.y() + row.height() || r == layout->lineCount() - 1)
          return {i, shown.FromShown(row.xToCursor(point.x() - Margin))};
      }
    }
    y += height;
  }
  return {model_.Count() - 1, LineLength(model_.Count() - 1)};
}

QRect TResultsPane::CharacterRect(Position position) const {
  qreal y = Margin;
  for (qsizetype i = TopLine(); i < model_.Count() && y < viewport()->height(); ++i) {
    const TLaidOutLines::Line& laidOut = LaidOut(i);
    const auto& shown = laidOut.Shown;  // not a structured binding: clang 14 cannot capture one
    const auto& layout = laidOut.Layout;
    if (i == position.Line) {
      const qsizetype column = std::clamp<qsizetype>(position.Column, 0, LineLength(i));
      const int at = int(shown.ToShown(column));
      const QTextLine row = layout->lineForTextPosition(at);
      if (!row.isValid()) return QRect();
      const qreal x = row.cursorToX(at);
      const qreal next = column < LineLength(i) ? row.cursorToX(int(shown.ToShown(column + 1)))
                                                : x + fontMetrics().averageCharWidth();
      return QRectF(Margin + x, y + row.y(), std::max<qreal>(1, next - x), row.height()).toAlignedRect();
    }
    y += layout->boundingRect().height();
  }
  return QRect();
}

qsizetype TResultsPane::LineAt(QPoint point) const {
  qreal y = Margin;
  for (qsizetype i = TopLine(); i < model_.Count() && y <= viewport()->height(); ++i) {
    y += LineHeight(i);
    if (point.y() < y) return i;
  }
  return -1;
}
