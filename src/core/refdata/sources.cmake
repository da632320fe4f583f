target_sources(rovanex_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/refdata.h ${CMAKE_CURRENT_LIST_DIR}/refdata.cpp
  ${CMAKE_CURRENT_LIST_DIR}/timetable.h ${CMAKE_CURRENT_LIST_DIR}/timetable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/seatlayout.h ${CMAKE_CURRENT_LIST_DIR}/seatlayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vehicletypes.h ${CMAKE_CURRENT_LIST_DIR}/vehicletypes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vehicles.h ${CMAKE_CURRENT_LIST_DIR}/vehicles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/salepoints.h ${CMAKE_CURRENT_LIST_DIR}/salepoints.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clients.h ${CMAKE_CURRENT_LIST_DIR}/clients.cpp
  ${CMAKE_CURRENT_LIST_DIR}/expensekinds.h ${CMAKE_CURRENT_LIST_DIR}/expensekinds.cpp
)
