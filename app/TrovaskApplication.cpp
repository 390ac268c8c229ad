#include "app/TrovaskApplication.h"

#include <QMessageBox>
#include <exception>

#include "TrovaskVersion.h"

namespace {

void ShowErrorBox(const QString& message) {
  QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(),
                        message);
}

}  // namespace

TTrovaskApplication::TTrovaskApplication(int& argc, char** argv)
    : QApplication(argc, argv), exceptionBox_(ShowErrorBox) {
  setApplicationName(QStringLiteral("Trovask"));
  // No display name: Qt would append it to every window title, and the
  // windows' captions are exact texts.
  setApplicationVersion(QStringLiteral(TROVASK_VERSION));
  setDesktopFileName(QStringLiteral("io.github.trovask.trovask"));
}

bool TTrovaskApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ShowException(QString::fromLocal8Bit(error.what()));
  } catch (...) {
    ShowException(QString());  // not an exception class: an empty message
  }
  return false;
}

void TTrovaskApplication::ShowException(const QString& message) {
  if (exceptionBox_) exceptionBox_(message);
}
