rovanex_add_test(tst_fiscal SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tst_fiscal.cpp)
