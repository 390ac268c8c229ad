// Prints the listing as one job within the printer's margins: each page
// headed by the job's title and "Page 1 of 3", lines wrapped at the
// margins, and direction controls printed as the marks the pane shows
// (TShownLine), so that the paper reads as the screen does.
#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QPaintDevice;
class QPainter;
class QPrinter;
class QTextLayout;

// The pages of a listing laid out for a device: where each page begins, and
// how each is painted.
class TListingPrint {
 public:
  // area: the size of each page's printable part, in the device's pixels.
  TListingPrint(QStringList lines, const QFont& font, QString title, QPaintDevice& device, QSizeF area);
  ~TListingPrint();

  int PageCount() const { return int(pages_.size()); }
  // "Page 2 of 3".
  QString PageNumberText(int page) const;
  // The rows of the page's text as printed, one per wrapped row.
  QStringList PageRows(int page) const;
  // The height of the header above the text.
  qreal HeaderHeight() const { return header_; }
  // Paints the page with its top-left corner at the painter's origin.
  void Paint(QPainter& painter, int page) const;

 private:
  struct Start {
    qsizetype Line = 0;
    int Row = 0;
  };
  std::unique_ptr<QTextLayout> LayOut(qsizetype line) const;
  // Calls visit(layout, row, top) for each row of the page, top from 0.
  template <typename Visit>
  void ForEachRow(int page, Visit visit) const;

  QStringList lines_;
  QFont font_;
  QString title_;
  QPaintDevice& device_;
  QSizeF area_;
  qreal header_ = 0;
  std::vector<Start> pages_;
};

// Prints the lines on the printer as one job titled `title`; false when the
// printer could not be started.
bool PrintListing(const QStringList& lines, const QFont& font, const QString& title, QPrinter& printer);
