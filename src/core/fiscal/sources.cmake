target_sources(rovanex_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/fiscalregister.h ${CMAKE_CURRENT_LIST_DIR}/fiscalregister.cpp
  ${CMAKE_CURRENT_LIST_DIR}/emulator.h ${CMAKE_CURRENT_LIST_DIR}/emulator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/carriers.h ${CMAKE_CURRENT_LIST_DIR}/carriers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/receiptdesk.h ${CMAKE_CURRENT_LIST_DIR}/receiptdesk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/station.h ${CMAKE_CURRENT_LIST_DIR}/station.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ticketreceipts.h ${CMAKE_CURRENT_LIST_DIR}/ticketreceipts.cpp
)
