# rovanex_reports_bench: the shift report, the summary of 1,000 trips and the boarding
# list of a 60-seat trip on a register made by rovanex_bench (see its usage text).
add_executable(rovanex_reports_bench ${CMAKE_CURRENT_LIST_DIR}/reports_bench.cpp)
target_link_libraries(rovanex_reports_bench PRIVATE rovanex_ui rovanex_core)
