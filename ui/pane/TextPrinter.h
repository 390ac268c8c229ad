// Prints plain text as one job over the whole printable area of each page.
#pragma once

#include <QFont>
#include <QString>

class QPrinter;

// The text in the font, wrapped at the printable width, with a new page
// wherever it runs over; the job carries the title. False when the printer
// could not be started.
bool PrintPlainText(const QString& text, const QFont& font, const QString& title, QPrinter& printer);
