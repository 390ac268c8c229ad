# What the window's rooms ask of their system, free of Qt: the editor's
# command words and process, the desktop's applications for plain text,
# and the results pane's memory. The Windows
# build without Qt builds this library alone, so that the Windows forms
# compile there too.
find_package(Threads REQUIRED)
if(WIN32)
  add_library(trovask_ui_system STATIC ${CMAKE_CURRENT_LIST_DIR}/editor/windows/EditorProcess.cpp
              ${CMAKE_CURRENT_LIST_DIR}/editor/windows/DesktopApps.cpp
              ${CMAKE_CURRENT_LIST_DIR}/pane/windows/PageMemory.cpp)
  target_link_libraries(trovask_ui_system PUBLIC trovask_engine PRIVATE shell32 trovask_warnings)
else()
  add_library(trovask_ui_system STATIC ${CMAKE_CURRENT_LIST_DIR}/editor/posix/EditorProcess.cpp
              ${CMAKE_CURRENT_LIST_DIR}/editor/posix/DesktopApps.cpp
              ${CMAKE_CURRENT_LIST_DIR}/pane/posix/PageMemory.cpp)
  # GLib splits the editor command by the shell's rules; GIO reads the
  # desktop's applications for plain text (Choose Editor).
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0)
  pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
  target_link_libraries(trovask_ui_system PUBLIC trovask_engine PRIVATE PkgConfig::GLIB PkgConfig::GIO
                        Threads::Threads trovask_warnings)
endif()
target_include_directories(trovask_ui_system PUBLIC ${PROJECT_SOURCE_DIR})
