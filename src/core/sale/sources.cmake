target_sources(rovanex_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tickettext.h ${CMAKE_CURRENT_LIST_DIR}/tickettext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/documents.h ${CMAKE_CURRENT_LIST_DIR}/documents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/waysbrowse.h ${CMAKE_CURRENT_LIST_DIR}/waysbrowse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/outpay.h ${CMAKE_CURRENT_LIST_DIR}/outpay.cpp
)
