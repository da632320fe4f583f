# rovanex_sale_bench: the trip editor's commit, sale and opening on a register of real size.
add_executable(rovanex_sale_bench ${CMAKE_CURRENT_LIST_DIR}/sale_bench.cpp)
target_link_libraries(rovanex_sale_bench PRIVATE rovanex_ui rovanex_core)
