/*
 * Runs two modal dialogs from the stack, each blocking its caller until the user answers and
 * reduced to a plain result.
 */
#include "ui/WindowDialogs.h"

#include <QMessageBox>
#include <QPrintDialog>

trovask::DialogAnswer ShowOkCancelBox(QWidget* parent, const QString& message, const QString& caption) {
  QMessageBox box(QMessageBox::NoIcon, caption, message, QMessageBox::Ok | QMessageBox::Cancel, parent);
  box.setObjectName(QStringLiteral("OkCancelBox"));
  box.setEscapeButton(QMessageBox::Cancel);  // Escape and the close box answer Cancel
  // Only the OK button gives Ok; every other result falls to Cancel.
  return box.exec() == QMessageBox::Ok ? trovask::DialogAnswer::Ok : trovask::DialogAnswer::Cancel;
}

bool ShowPrintDialog(QPrinter& printer, QWidget* parent) {
  QPrintDialog dialog(&printer, parent);
  dialog.setObjectName(QStringLiteral("PrintDialog"));
  return dialog.exec() == QDialog::Accepted;
}
