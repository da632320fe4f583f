rovanex_add_test(tst_fiscal SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tst_fiscal.cpp)
# Reads back what a receipt printer was sent, and a loopback printer that captures it.
add_library(rovanex_escposreader STATIC ${CMAKE_CURRENT_LIST_DIR}/../escposreader.h
  ${CMAKE_CURRENT_LIST_DIR}/../escposreader.cpp)
target_link_libraries(rovanex_escposreader PUBLIC rovanex_core Qt6::Gui)
rovanex_add_test(tst_receiptprinter UI SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tst_receiptprinter.cpp)
target_link_libraries(tst_receiptprinter PRIVATE rovanex_escposreader)
rovanex_add_test(tst_fiscalwindows UI SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tst_fiscalwindows.cpp)
target_link_libraries(tst_fiscalwindows PRIVATE rovanex_escposreader)
