target_sources(rovanex_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/seatgrid.h ${CMAKE_CURRENT_LIST_DIR}/seatgrid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/seatmap.h ${CMAKE_CURRENT_LIST_DIR}/seatmap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tripeditor.h ${CMAKE_CURRENT_LIST_DIR}/tripeditor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tickettext.h ${CMAKE_CURRENT_LIST_DIR}/tickettext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/documents.h ${CMAKE_CURRENT_LIST_DIR}/documents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/waysbrowse.h ${CMAKE_CURRENT_LIST_DIR}/waysbrowse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/outpay.h ${CMAKE_CURRENT_LIST_DIR}/outpay.cpp
)
