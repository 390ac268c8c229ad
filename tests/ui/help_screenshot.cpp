// Draws the program's help window and About box, as start-up creates them and
// in the program's style, into PNG files for the docs.
// Usage: help_screenshot OUTPUT_FOLDER   (run it on a real display or Xvfb)
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QPainter>
#include <memory>

#include "app/StartUp.h"
#include "ui/help/AboutBox1.h"
#include "ui/help/HelpWindow1.h"
#include "ui/main/StyleManager.h"
#include "ui/main/Trovask1.h"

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
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/trovask.svg")));
  TStyleManager::TrySetStyle(QString::fromLatin1(StartUpStyle), false);

  const TFormSet forms = CreateFormSet({});
  const std::unique_ptr<TTrovaskForm> mainForm(forms.MainForm);
  mainForm->show();
  forms.HelpWindow->show();
  forms.AboutBox->show();
  QApplication::processEvents();

  const bool saved = Save(*forms.HelpWindow, out.filePath(QStringLiteral("help-window.png"))) &&
                     Save(*forms.AboutBox, out.filePath(QStringLiteral("about-box.png")));
  return saved ? 0 : 1;
}
