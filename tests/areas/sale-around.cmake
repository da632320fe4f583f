rovanex_add_test(tst_tickettext SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tst_tickettext.cpp)
rovanex_add_test(tst_saledata SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tst_saledata.cpp BOTH_ENGINES)
rovanex_add_test(tst_saledialogs SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tst_saledialogs.cpp UI)
