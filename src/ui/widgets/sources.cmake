target_sources(rovanex_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/moneyedit.h ${CMAKE_CURRENT_LIST_DIR}/moneyedit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/countedit.h ${CMAKE_CURRENT_LIST_DIR}/countedit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docnumedit.h ${CMAKE_CURRENT_LIST_DIR}/docnumedit.cpp
)
