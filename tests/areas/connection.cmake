# A server connection that breaks or goes silent, and is opened again.
rovanex_add_test(tst_connection SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tst_connection.cpp BOTH_ENGINES)
