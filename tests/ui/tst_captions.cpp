// The windows' captions are exact texts: the title that the platform gives
// the window manager (_NET_WM_NAME on X11) is the caption itself, with
// nothing of the program's name appended.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <qpa/qplatformwindow.h>

#include "app/StartUp.h"
#include "app/TrovaskApplication.h"
#include "ui/help/AboutBox1.h"
#include "ui/help/FindDialog.h"
#include "ui/help/HelpWindow1.h"
#include "ui/main/Trovask1.h"
#include "TrovaskVersion.h"

namespace {

// What the platform makes of a window's title, as the X11 and Wayland
// platforms hand it to the window manager.
struct PlatformTitle : QPlatformWindow {
  static QString Of(const QWidget* window) {
    return formatWindowTitle(window->windowTitle(), QString::fromUtf8(" \u2014 "));
  }
};

}  // namespace

class TestCaptions : public QObject {
  Q_OBJECT

 private slots:
  void shouldShowEachCaptionExactly();
};

void TestCaptions::shouldShowEachCaptionExactly() {
  const TFormSet forms = CreateFormSet({"trovask"});
  std::unique_ptr<TTrovaskForm> main(forms.MainForm);
  QCOMPARE(PlatformTitle::Of(forms.MainForm), QStringLiteral("TROVASK - Ver. " TROVASK_VERSION " - %1 Bits").arg(QSysInfo::WordSize));
  QCOMPARE(PlatformTitle::Of(forms.HelpWindow), QStringLiteral("TROVASK Help"));
  QCOMPARE(PlatformTitle::Of(forms.AboutBox), QStringLiteral("About Trovask"));
  QCOMPARE(PlatformTitle::Of(forms.HelpWindow->findChild<TFindDialog*>()), QStringLiteral("Find"));
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("FIND TEXT"), QStringLiteral("Search Text Not Found"));
  QCOMPARE(PlatformTitle::Of(&box), QStringLiteral("FIND TEXT"));
}

int main(int argc, char** argv) {
  TTrovaskApplication app(argc, argv);
  TestCaptions test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_captions.moc"
