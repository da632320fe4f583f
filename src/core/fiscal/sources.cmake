target_sources(rovanex_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/fiscalregister.h ${CMAKE_CURRENT_LIST_DIR}/fiscalregister.cpp
  ${CMAKE_CURRENT_LIST_DIR}/emulator.h ${CMAKE_CURRENT_LIST_DIR}/emulator.cpp
)
