# Live updates between workstations: the change watcher and the trip list that follows it.
rovanex_add_test(tst_livelist SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tst_livelist.cpp UI BOTH_ENGINES)
rovanex_add_test(tst_livegrid SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tst_livegrid.cpp UI BOTH_ENGINES)
