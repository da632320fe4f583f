target_sources(rovanex_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/twayform.h ${CMAKE_CURRENT_LIST_DIR}/twayform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/seatgridmodel.h ${CMAKE_CURRENT_LIST_DIR}/seatgridmodel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/seatgriddelegate.h ${CMAKE_CURRENT_LIST_DIR}/seatgriddelegate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/treturnticketparamsform.h ${CMAKE_CURRENT_LIST_DIR}/treturnticketparamsform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/treturnticketdetailsform.h ${CMAKE_CURRENT_LIST_DIR}/treturnticketdetailsform.cpp
)
