rovanex_add_test(tst_shifts SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tst_shifts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../reportfixture.h BOTH_ENGINES)
rovanex_add_test(tst_shiftforms SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tst_shiftforms.cpp UI)
