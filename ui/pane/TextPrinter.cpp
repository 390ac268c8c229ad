/*
 * Breaks the lines into pages once, in the constructor, keeping for each page just the line and
 * wrapped row it starts with. Reading or painting a page lays its lines out again, so both passes
 * must wrap alike: LayOut is the one place that sets width and wrapping, and ForEachRow the one
 * walk over a page's rows. PrintListing starts the printer first, then builds the pages and paints
 * them in order.
 */
#include "ui/pane/TextPrinter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>
#include <QTextOption>

#include "ui/pane/ShownLine.h"

TListingPrint::TListingPrint(QStringList lines, const QFont& font, QString title, QPaintDevice& device, QSizeF area)
    : lines_(std::move(lines)), font_(font, &device), title_(std::move(title)), device_(device), area_(area) {
  header_ = 2 * QFontMetricsF(font_, &device_).height();  // a line of text and one's room below it
  const qreal room = std::max<qreal>(1, area_.height() - header_);
  // The first page exists before any line is laid out, so an empty listing still prints one page
  // with its header.
  pages_.push_back({});
  qreal y = 0;
  for (qsizetype line = 0; line < lines_.size(); ++line) {
    const std::unique_ptr<QTextLayout> layout = LayOut(line);
    for (int row = 0; row < layout->lineCount(); ++row) {
      const qreal height = layout->lineAt(row).height();
      // With room for 100 and rows of 30, the fourth row would reach 120 and starts the next page.
      // A row taller than the room stays on a page that is still empty, so no blank page comes
      // before it.
      if (y > 0 && y + height > room) {
        pages_.push_back({line, row});
        y = 0;
      }
      y += height;
    }
  }
}

TListingPrint::~TListingPrint() = default;

std::unique_ptr<QTextLayout> TListingPrint::LayOut(qsizetype line) const {
  auto layout = std::make_unique<QTextLayout>(TShownLine(lines_[line]).Text(), font_, &device_);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setTextDirection(Qt::LeftToRight);  // as the pane lays out every line
  layout->setTextOption(option);
  qreal y = 0;
  layout->beginLayout();
  for (QTextLine row = layout->createLine(); row.isValid(); row = layout->createLine()) {
    // The width settles how much text the row takes, so it is set before the next row is created.
    row.setLineWidth(area_.width());
    row.setPosition(QPointF(0, y));
    y += row.height();
  }
  layout->endLayout();
  return layout;
}

template <typename Visit>
void TListingPrint::ForEachRow(int page, Visit visit) const {
  const Start from = pages_[std::size_t(page)];
  const Start to = page + 1 < PageCount() ? pages_[std::size_t(page) + 1] : Start{lines_.size(), 0};
  qreal top = 0;
  for (qsizetype line = from.Line; line < lines_.size() && (line < to.Line || (line == to.Line && to.Row > 0));
       ++line) {
    const std::unique_ptr<QTextLayout> layout = LayOut(line);
    const int first = line == from.Line ? from.Row : 0;
    const int end = line == to.Line ? to.Row : layout->lineCount();
    for (int row = first; row < end; ++row) {
      visit(*layout, layout->lineAt(row), top);
      top += layout->lineAt(row).height();
    }
  }
}

QString TListingPrint::PageNumberText(int page) const {
  return QStringLiteral("Page %1 of %2").arg(page + 1).arg(PageCount());
}

QStringList TListingPrint::PageRows(int page) const {
  QStringList rows;
  ForEachRow(page, [&rows](const QTextLayout& layout, const QTextLine& row, qreal) {
    rows << layout.text().mid(row.textStart(), row.textLength());
  });
  return rows;
}

void TListingPrint::Paint(QPainter& painter, int page) const {
  painter.save();
  painter.setFont(font_);
  painter.setPen(Qt::black);
  const QFontMetricsF metrics(font_, &device_);
  const QString number = PageNumberText(page);
  const qreal numberWidth = metrics.horizontalAdvance(number);
  const QString title = metrics.elidedText(title_, Qt::ElideRight, std::max<qreal>(0, area_.width() - numberWidth - metrics.height()));
  painter.drawText(QPointF(0, metrics.ascent()), title);
  painter.drawText(QPointF(area_.width() - numberWidth, metrics.ascent()), number);
  const qreal rule = metrics.height() * 1.4;
  painter.drawLine(QPointF(0, rule), QPointF(area_.width(), rule));
  ForEachRow(page, [&](const QTextLayout&, const QTextLine& row, qreal top) {
    // Drawing adds the row's own place in its layout; taking row.y() off lets a line continued
    // from the page before start at the top.
    row.draw(&painter, QPointF(0, header_ + top - row.y()));
  });
  painter.restore();
}

bool PrintListing(const QStringList& lines, const QFont& font, const QString& title, QPrinter& printer) {
  printer.setDocName(title);
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  // The painter's origin is the printable part's corner: the margins lie outside it.
  const TListingPrint print(lines, font, title, printer, QSizeF(printer.width(), printer.height()));
  for (int page = 0; page < print.PageCount(); ++page) {
    if (page > 0) printer.newPage();
    print.Paint(painter, page);
  }
  painter.end();
  // An error that shows once the job has ended also gives false.
  return printer.printerState() != QPrinter::Error;
}
