// Draws the help window and the About box into PNG files, for the docs.
// Usage: help_screenshot OUTPUT_FOLDER   (run it on a real display or Xvfb)
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QPainter>
#include <QWidget>

#include "ui/AboutBox1.h"
#include "ui/HelpWindow1.h"

namespace {

// The window's own frame is the window manager's; a thin border stands in for it.
bool Save(QWidget& window, const QString& path) {
  const QPixmap inside = window.grab();
  QPixmap framed(inside.size() + QSize(2, 2));
  framed.fill(Qt::darkGray);
  QPainter(&framed).drawPixmap(1, 1, inside);
  return framed.save(path);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
  const QIcon icon(QStringLiteral(":/images/trovask.svg"));
  if (!icon.pixmap(32, 32).isNull()) QApplication::setWindowIcon(icon);

  QWidget mainWindow;
  mainWindow.setGeometry(100, 100, 676, 502);
  TAboutBox about(QStringLiteral("5.0.3.0 - 32 Bits"));
  THelpWindow help(&mainWindow, &about);
  help.show();
  about.show();
  QApplication::processEvents();

  const bool saved = Save(help, out.filePath(QStringLiteral("help-window.png"))) &&
                     Save(about, out.filePath(QStringLiteral("about-box.png")));
  return saved ? 0 : 1;
}
