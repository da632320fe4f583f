find_package(PkgConfig REQUIRED)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
target_sources(rovanex_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/reporterror.h
  ${CMAKE_CURRENT_LIST_DIR}/sheet.h ${CMAKE_CURRENT_LIST_DIR}/sheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xlsxfile.h ${CMAKE_CURRENT_LIST_DIR}/xlsxfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/templates.h ${CMAKE_CURRENT_LIST_DIR}/templates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tripreports.h ${CMAKE_CURRENT_LIST_DIR}/tripreports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shiftreport.h ${CMAKE_CURRENT_LIST_DIR}/shiftreport.cpp)
target_link_libraries(rovanex_core PRIVATE PkgConfig::XLSXWRITER)
