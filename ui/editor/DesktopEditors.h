// The desktop's applications for plain text, from the freedesktop MIME
// database (its .desktop files and mimeapps.list, read through GIO), each
// with a template made from its Exec line.
#pragma once

#include <QList>
#include <QString>

#include "ui/editor/EditorCommand.h"

// In the desktop's order (its default first).
QList<KnownEditor> DesktopTextEditors();

// An Exec line as an editor template: %f, %F, %u and %U become {file} (the
// first of them; later ones go), %% a percent sign, and the other field
// codes (%i, %c, %k and the deprecated ones) go.
QString TemplateFromExec(const QString& exec);
