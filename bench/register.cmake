# rovanex_sort_bench: a click on each caption of a filled trip list, both ways, timed on
# a large register against the pairwise comparison the list used before.
add_executable(rovanex_sort_bench ${CMAKE_CURRENT_LIST_DIR}/register_sort.cpp)
target_link_libraries(rovanex_sort_bench PRIVATE rovanex_ui rovanex_core)
