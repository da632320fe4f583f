target_sources(rovanex_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/shifts.h ${CMAKE_CURRENT_LIST_DIR}/shifts.cpp)
