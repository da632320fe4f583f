# The reports: core on both engines, the workbooks read back by Debian's python3-openpyxl
# (the system's python3, not whatever python3 comes first on PATH).
find_program(ROVANEX_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT ROVANEX_DEBIAN_PYTHON)
  find_program(ROVANEX_DEBIAN_PYTHON python3 REQUIRED)
endif()
set(rovanex_readback
  ${CMAKE_CURRENT_LIST_DIR}/../xlsxreadback.h ${CMAKE_CURRENT_LIST_DIR}/../xlsxreadback.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../reportfixture.h)
set(rovanex_readback_defs
  ROVANEX_PYTHON="${ROVANEX_DEBIAN_PYTHON}"
  ROVANEX_READXLSX="${CMAKE_CURRENT_LIST_DIR}/../readxlsx.py")

rovanex_add_test(tst_reports SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tst_reports.cpp
  ${rovanex_readback} BOTH_ENGINES)
target_compile_definitions(tst_reports PRIVATE ${rovanex_readback_defs})

rovanex_add_test(tst_reportwindows SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tst_reportwindows.cpp
  ${rovanex_readback} UI)
target_compile_definitions(tst_reportwindows PRIVATE ${rovanex_readback_defs})
