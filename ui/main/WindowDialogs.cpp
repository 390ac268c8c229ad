/*
 * Builds each box on the stack, runs it with exec() and turns its result into a plain value. The
 * caller is therefore blocked until the user answers, and no box outlives the function that made
 * it.
 */
#include "ui/main/WindowDialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QUrl>

trovask::DialogAnswer ShowOkCancelBox(QWidget* parent, const QString& message, const QString& caption) {
  QMessageBox box(QMessageBox::NoIcon, caption, message, QMessageBox::Ok | QMessageBox::Cancel, parent);
  box.setObjectName(QStringLiteral("OkCancelBox"));
  box.setEscapeButton(QMessageBox::Cancel);  // Escape and the close box answer Cancel
  return box.exec() == QMessageBox::Ok ? trovask::DialogAnswer::Ok : trovask::DialogAnswer::Cancel;
}

bool ShowPrintDialog(QPrinter& printer, QWidget* parent) {
  // The dialog works on the caller's own printer, so what the user sets is in it on return.
  QPrintDialog dialog(&printer, parent);
  dialog.setObjectName(QStringLiteral("PrintDialog"));
  return dialog.exec() == QDialog::Accepted;
}

void ShowMessageBox(QWidget* parent, const QString& text, const QString& caption) {
  QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok, parent);
  box.setObjectName(QStringLiteral("MessageBox"));
  box.exec();
}

QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& filter, const QString& suggested) {
  QFileDialog dialog(parent, caption, suggested, filter);
  dialog.setObjectName(QStringLiteral("SaveFileDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // Completes a name typed without an extension: "results" comes back as "results.txt".
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  // An accepted dialog that names no file gives the same empty string as Cancel.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

bool OpenWithDesktop(const QUrl& url) { return QDesktopServices::openUrl(url); }
