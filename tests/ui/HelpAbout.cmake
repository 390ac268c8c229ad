# Tests of the help window, its Find dialog and the About box.
foreach(name tst_helpwindow tst_aboutbox)
  add_executable(${name} ${CMAKE_CURRENT_LIST_DIR}/${name}.cpp)
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE trovask_ui Qt6::Test Qt6::Widgets trovask_warnings)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endforeach()

# Not a test: draws the help window and the About box, as start-up creates
# them, for the docs (scripts/screenshot-help.sh).
if(TARGET trovask_app)
  add_executable(help_screenshot ${CMAKE_CURRENT_LIST_DIR}/help_screenshot.cpp)
  target_link_libraries(help_screenshot PRIVATE trovask_app trovask_warnings)
endif()
