/*
 * Loads a style sheet from the program's resources by name and applies it to the whole
 * application. The sheet is opened before anything changes, so an unknown name leaves both the
 * look and the active name as they were.
 */
#include "ui/StyleManager.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QStyleFactory>

QString TStyleManager::activeName_;

bool TStyleManager::TrySetStyle(const QString& name, bool showErrorDialog) {
  QFile sheet(QStringLiteral(":/styles/%1.qss").arg(name));
  if (!sheet.open(QIODevice::ReadOnly | QIODevice::Text)) {
    if (showErrorDialog)
      QMessageBox::critical(nullptr, QApplication::applicationDisplayName(),
                            QStringLiteral("Style '%1' not found").arg(name));
    return false;
  }
  // The sheets are written over Fusion, which looks the same on every desktop.
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
  qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
  // Set only after success, so it names the sheet in use.
  activeName_ = name;
  return true;
}

QString TStyleManager::ActiveStyleName() { return activeName_; }
