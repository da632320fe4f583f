# rovanex_filter_bench: the trip filter on a large register, each criterion alone and
# all together, against the unfiltered list.
add_executable(rovanex_filter_bench ${CMAKE_CURRENT_LIST_DIR}/admin_filter.cpp)
target_link_libraries(rovanex_filter_bench PRIVATE rovanex_core)
