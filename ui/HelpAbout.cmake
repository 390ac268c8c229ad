# The help window with its Find dialog and help text, and the About box.
# Included by ui/CMakeLists.txt once the trovask_ui target exists.
target_sources(trovask_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AboutBox1.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AboutBox1.h
  ${CMAKE_CURRENT_LIST_DIR}/FindDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FindDialog.h
  ${CMAKE_CURRENT_LIST_DIR}/FramePlacer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FramePlacer.h
  ${CMAKE_CURRENT_LIST_DIR}/HelpWindow1.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HelpWindow1.h
  ${CMAKE_CURRENT_LIST_DIR}/help.qrc)
# These sources include their headers as "ui/...", from the repository root.
target_include_directories(trovask_ui PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
