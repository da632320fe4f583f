# Several workstations at once: counters, nested transactions, locks, deadlock retries.
rovanex_add_test(tst_concurrency SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tst_concurrency.cpp BOTH_ENGINES)
