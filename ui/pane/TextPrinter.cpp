#include "ui/pane/TextPrinter.h"

#include <QAbstractTextDocumentLayout>
#include <QPrinter>
#include <QTextDocument>
#include <QTextOption>

bool PrintPlainText(const QString& text, const QFont& font, const QString& title, QPrinter& printer) {
  printer.setDocName(title);
  QTextDocument document;
  document.setUndoRedoEnabled(false);
  document.setDefaultFont(font);
  QTextOption wrap = document.defaultTextOption();
  wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  document.setDefaultTextOption(wrap);
  document.setPlainText(text);
  // Laid out in the printer's own pixels, page by page, with no margin of
  // its own: the page is the printer's printable area.
  document.documentLayout()->setPaintDevice(&printer);
  document.setDocumentMargin(0);
  document.setPageSize(QSizeF(printer.width(), printer.height()));
  document.print(&printer);
  return printer.printerState() != QPrinter::Error;
}
