target_sources(rovanex_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/escpos.h ${CMAKE_CURRENT_LIST_DIR}/escpos.cpp
  ${CMAKE_CURRENT_LIST_DIR}/receiptprinter.h ${CMAKE_CURRENT_LIST_DIR}/receiptprinter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/slips.h ${CMAKE_CURRENT_LIST_DIR}/slips.cpp
)
find_package(Qt6 REQUIRED COMPONENTS SerialPort)
find_package(PkgConfig REQUIRED)
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
target_link_libraries(rovanex_core PRIVATE Qt6::SerialPort PkgConfig::QRENCODE)
