#include "ui/editor/DesktopApps.h"

#include <gio/gio.h>

#include <filesystem>

namespace trovask {

std::vector<DesktopApp> DesktopAppsFor(const char* mimeType) {
  std::vector<DesktopApp> found;
  GList* apps = g_app_info_get_all_for_type(mimeType);
  for (GList* item = apps; item; item = item->next) {
    GAppInfo* app = G_APP_INFO(item->data);
    const char* exec = g_app_info_get_commandline(app);
    const char* program = g_app_info_get_executable(app);
    const char* name = g_app_info_get_display_name(app);
    if (!exec || !program || !name) continue;
    found.push_back({name, std::filesystem::path(program).filename().string(), exec});
  }
  g_list_free_full(apps, g_object_unref);
  return found;
}

}  // namespace trovask
