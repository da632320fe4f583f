# Administration: users and statuses, the trip filter and search, the database
# location and compaction, and their windows.
rovanex_add_test(tst_useradmin SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tst_useradmin.cpp BOTH_ENGINES)
rovanex_add_test(tst_tripfilter SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tst_tripfilter.cpp BOTH_ENGINES)
rovanex_add_test(tst_dblocation SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tst_dblocation.cpp BOTH_ENGINES)
