target_sources(rovanex_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/seatgrid.h ${CMAKE_CURRENT_LIST_DIR}/seatgrid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tripeditor.h ${CMAKE_CURRENT_LIST_DIR}/tripeditor.cpp
)
