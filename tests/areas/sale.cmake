rovanex_add_test(tst_sale SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tst_sale.cpp BOTH_ENGINES)
rovanex_add_test(tst_wayform SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tst_wayform.cpp UI)
