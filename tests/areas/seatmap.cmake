# Seating plans of vehicle types (core, both engines) and the seat map beside the trip
# editor with the plan editor (windows offscreen, both engines: another workstation sells).
rovanex_add_test(tst_seatlayout SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tst_seatlayout.cpp BOTH_ENGINES)
rovanex_add_test(tst_seatmap SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tst_seatmap.cpp UI BOTH_ENGINES)
