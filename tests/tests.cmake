# One executable per area. A line is taken only when its source exists, so areas
# can be added one at a time.
macro(rovanex_test_if_present name)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
    rovanex_add_test(${name} SOURCES ${name}.cpp ${ARGN})
  endif()
endmacro()

rovanex_test_if_present(tst_db BOTH_ENGINES)          # statements, binding, case, defaults
rovanex_test_if_present(tst_startup UI)               # database search, config.ini, exit codes
if(TARGET tst_startup)
  # The start-up test also runs the real program's --create-database command.
  target_compile_definitions(tst_startup PRIVATE ROVANEX_EXECUTABLE="$<TARGET_FILE:rovanex>")
  add_dependencies(tst_startup rovanex)
endif()
rovanex_test_if_present(tst_auth BOTH_ENGINES)        # passwords, login, permission keys
rovanex_test_if_present(tst_loginform UI)             # the login window
if(TARGET tst_loginform)
  # Window captions as the platform shows them (QPlatformWindow).
  target_link_libraries(tst_loginform PRIVATE Qt6::GuiPrivate)
endif()
rovanex_test_if_present(tst_triplist BOTH_ENGINES)    # list rows, kept counts, deletion, fees
rovanex_test_if_present(tst_mainform UI)              # the main window
rovanex_test_if_present(tst_errorhandler UI BOTH_ENGINES) # engine errors inside commands
if(TARGET tst_errorhandler)
  # A relay that can go silent between the program and the test server.
  target_link_libraries(tst_errorhandler PRIVATE Qt6::Network)
endif()
