rovanex_add_test(tst_fiscal SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tst_fiscal.cpp)
rovanex_add_test(tst_receiptprinter UI SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tst_receiptprinter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../escposreader.h ${CMAKE_CURRENT_LIST_DIR}/../escposreader.cpp)
