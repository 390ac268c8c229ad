/*
 * Turns the desktop's plain-text applications into editor entries, in the order given, rewriting
 * the field codes of each Exec line.
 */
#include "ui/editor/DesktopEditors.h"

#include "ui/editor/DesktopApps.h"

QString TemplateFromExec(const QString& exec) {
  QString result;
  bool fileNamed = false;
  for (qsizetype i = 0; i < exec.size(); ++i) {
    // A lone % at the very end has no code after it and is copied.
    if (exec[i] != u'%' || i + 1 == exec.size()) {
      result += exec[i];
      continue;
    }
    const QChar code = exec[++i];
    if (code == u'%') {
      result += u'%';
    } else if (QStringLiteral("fFuU").contains(code) && !fileNamed) {
      result += QStringLiteral("{file}");
      fileNamed = true;
    }
  }
  // Dropped codes leave their blanks behind; this closes them up, so "app %c %U" becomes "app
  // {file}".
  return result.simplified();
}

QList<KnownEditor> DesktopTextEditors() {
  QList<KnownEditor> found;
  for (const trovask::DesktopApp& app : trovask::DesktopAppsFor("text/plain"))
    found << KnownEditor{QString::fromStdString(app.Name), QString::fromStdString(app.Program),
                         TemplateFromExec(QString::fromStdString(app.Exec))};
  return found;
}
