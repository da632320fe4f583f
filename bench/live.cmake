# rovanex_live_bench: another workstation's change reaching this list, the cost of applying
# one changed trip to a long list, and the idle cost of watching.
add_executable(rovanex_live_bench ${CMAKE_CURRENT_LIST_DIR}/live_updates.cpp)
target_link_libraries(rovanex_live_bench PRIVATE rovanex_ui rovanex_core)
