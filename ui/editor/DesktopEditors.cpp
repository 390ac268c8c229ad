// GIO first: its headers name struct members "signals", which Qt's keyword
// macro would rewrite.
#include <gio/gio.h>

#include "ui/editor/DesktopEditors.h"

#include <QFileInfo>

QString TemplateFromExec(const QString& exec) {
  QString result;
  bool fileNamed = false;
  for (qsizetype i = 0; i < exec.size(); ++i) {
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
  return result.simplified();
}

QList<KnownEditor> DesktopTextEditors() {
  QList<KnownEditor> found;
  GList* apps = g_app_info_get_all_for_type("text/plain");
  for (GList* item = apps; item; item = item->next) {
    GAppInfo* app = G_APP_INFO(item->data);
    const char* exec = g_app_info_get_commandline(app);
    const char* program = g_app_info_get_executable(app);
    const char* name = g_app_info_get_display_name(app);
    if (!exec || !program || !name) continue;
    found << KnownEditor{QString::fromUtf8(name), QFileInfo(QString::fromUtf8(program)).fileName(),
                         TemplateFromExec(QString::fromUtf8(exec))};
  }
  g_list_free_full(apps, g_object_unref);
  return found;
}
