rovanex_add_test(tst_refdata SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tst_refdata.cpp BOTH_ENGINES)
