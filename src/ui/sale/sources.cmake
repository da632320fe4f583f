target_sources(rovanex_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/twayform.h ${CMAKE_CURRENT_LIST_DIR}/twayform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tseatmapform.h ${CMAKE_CURRENT_LIST_DIR}/tseatmapform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/seatgridmodel.h ${CMAKE_CURRENT_LIST_DIR}/seatgridmodel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/seatgriddelegate.h ${CMAKE_CURRENT_LIST_DIR}/seatgriddelegate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/treturnticketparamsform.h ${CMAKE_CURRENT_LIST_DIR}/treturnticketparamsform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/treturnticketdetailsform.h ${CMAKE_CURRENT_LIST_DIR}/treturnticketdetailsform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialogbuttons.h ${CMAKE_CURRENT_LIST_DIR}/dialogbuttons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gridsort.h ${CMAKE_CURRENT_LIST_DIR}/gridsort.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ticketprinter.h ${CMAKE_CURRENT_LIST_DIR}/ticketprinter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tprintticketform.h ${CMAKE_CURRENT_LIST_DIR}/tprintticketform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tserviceticketform.h ${CMAKE_CURRENT_LIST_DIR}/tserviceticketform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tcltinfoform.h ${CMAKE_CURRENT_LIST_DIR}/tcltinfoform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tclientsearchform.h ${CMAKE_CURRENT_LIST_DIR}/tclientsearchform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/twaysbrowseform.h ${CMAKE_CURRENT_LIST_DIR}/twaysbrowseform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/toutpayform.h ${CMAKE_CURRENT_LIST_DIR}/toutpayform.cpp
)
# The ticket preview prints through the system's print dialog (or to PDF).
find_package(Qt6 REQUIRED COMPONENTS PrintSupport)
target_link_libraries(rovanex_ui PUBLIC Qt6::PrintSupport)
