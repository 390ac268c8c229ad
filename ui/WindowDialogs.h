// The modal boxes and dialogs that the main window shows, as plain functions
// so that tests can put stand-ins in their place.
#pragma once

#include <QString>

#include "engine/ResultSink.h"

class QPrinter;
class QWidget;

// OK and Cancel, no icon; closing the box counts as Cancel.
trovask::DialogAnswer ShowOkCancelBox(QWidget* parent, const QString& message, const QString& caption);

// The print dialog for the printer; true when the user confirms it.
bool ShowPrintDialog(QPrinter& printer, QWidget* parent);
