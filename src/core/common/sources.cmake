target_sources(rovanex_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/money.h ${CMAKE_CURRENT_LIST_DIR}/money.cpp
  ${CMAKE_CURRENT_LIST_DIR}/listfile.h ${CMAKE_CURRENT_LIST_DIR}/listfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/codepage.h ${CMAKE_CURRENT_LIST_DIR}/codepage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docnum.h ${CMAKE_CURRENT_LIST_DIR}/docnum.cpp
)
