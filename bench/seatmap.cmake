# rovanex_seatmap_bench: opening the seat map for a 60-seat bus, and one seat redrawn.
add_executable(rovanex_seatmap_bench ${CMAKE_CURRENT_LIST_DIR}/seatmap_bench.cpp)
target_link_libraries(rovanex_seatmap_bench PRIVATE rovanex_ui rovanex_core)
