rovanex_add_test(tst_refdataforms SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tst_refdataforms.cpp UI)
