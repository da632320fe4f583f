target_sources(rovanex_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/shiftreportmodel.h ${CMAKE_CURRENT_LIST_DIR}/shiftreportmodel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tdayreportformbtn.h ${CMAKE_CURRENT_LIST_DIR}/tdayreportformbtn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reportoutput.h ${CMAKE_CURRENT_LIST_DIR}/reportoutput.cpp)
