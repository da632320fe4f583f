rovanex_add_test(tst_widgets SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tst_widgets.cpp UI)
