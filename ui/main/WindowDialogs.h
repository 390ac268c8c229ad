// The modal boxes and dialogs that the main window shows, as plain functions
// so that tests can put stand-ins in their place.
#pragma once

#include <QString>

#include "engine/api/ResultSink.h"

class QPrinter;
class QUrl;
class QWidget;

// OK and Cancel, no icon; closing the box counts as Cancel.
trovask::DialogAnswer ShowOkCancelBox(QWidget* parent, const QString& message, const QString& caption);

// The print dialog for the printer; true when the user confirms it.
bool ShowPrintDialog(QPrinter& printer, QWidget* parent);

// A message with an OK button.
void ShowMessageBox(QWidget* parent, const QString& text, const QString& caption);

// Asks for the name of a file to save; empty when the user cancels. filter
// is a file dialog's name filter list ("Text (*.txt);;All files (*)").
// suggested: the folder to start in and the name to offer, as one path.
QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& filter, const QString& suggested);

// Opens a file or folder with the desktop's application for it; false when
// none could.
bool OpenWithDesktop(const QUrl& url);
