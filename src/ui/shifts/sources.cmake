target_sources(rovanex_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/topenshiftform.h ${CMAKE_CURRENT_LIST_DIR}/topenshiftform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tshiftreportform.h ${CMAKE_CURRENT_LIST_DIR}/tshiftreportform.cpp)
