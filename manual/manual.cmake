# The user manual: screenshots taken from the real windows on a demo database, then
# Rovanex_инструкция.pdf (Qt's PDF writer) and Rovanex_инструкция.doc (an RTF document,
# which Word and LibreOffice open under that name) beside the program and installed in
# share/rovanex. `cmake --build build --target rovanex_manual` refreshes them.

find_program(PANDOC_PROGRAM pandoc REQUIRED)

set(rovanex_manual_src ${CMAKE_CURRENT_LIST_DIR})
set(rovanex_manual_out ${CMAKE_BINARY_DIR}/manual)
set(rovanex_manual_md ${rovanex_manual_src}/Rovanex_инструкция.md)
set(rovanex_manual_pdf ${CMAKE_BINARY_DIR}/src/Rovanex_инструкция.pdf)
set(rovanex_manual_doc ${CMAKE_BINARY_DIR}/src/Rovanex_инструкция.doc)

set(rovanex_list_files_full)
foreach(f ${rovanex_list_files})
  list(APPEND rovanex_list_files_full ${CMAKE_SOURCE_DIR}/data/${f})
endforeach()

add_executable(rovanex_screens ${rovanex_manual_src}/tools/screens.cpp)
target_link_libraries(rovanex_screens PRIVATE rovanex_ui rovanex_core)
add_executable(rovanex_manualpdf ${rovanex_manual_src}/tools/manualpdf.cpp)
target_link_libraries(rovanex_manualpdf PRIVATE Qt6::Gui)

add_custom_command(OUTPUT ${rovanex_manual_out}/screens/taken
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
          $<TARGET_FILE:rovanex_screens> ${rovanex_manual_out}/screens ${CMAKE_SOURCE_DIR}/data
  COMMAND ${CMAKE_COMMAND} -E touch ${rovanex_manual_out}/screens/taken
  DEPENDS rovanex_screens ${rovanex_list_files_full}
  COMMENT "Screenshots for the user manual" VERBATIM)
add_custom_command(OUTPUT ${rovanex_manual_pdf}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:rovanex_manualpdf> ${rovanex_manual_md} ${rovanex_manual_out}
          ${CMAKE_BINARY_DIR}/packaging/icons/256x256/rovanex.png ${PROJECT_VERSION}
          ${rovanex_manual_pdf}
  DEPENDS rovanex_manualpdf ${rovanex_manual_md} ${rovanex_manual_out}/screens/taken
          ${CMAKE_BINARY_DIR}/packaging/icons/256x256/rovanex.png
  COMMENT "User manual (PDF)" VERBATIM)
add_custom_command(OUTPUT ${rovanex_manual_doc}
  COMMAND ${PANDOC_PROGRAM} -f markdown-implicit_figures -t rtf -s --template=${rovanex_manual_src}/rtf.template
          --resource-path=${rovanex_manual_out}
          -M "title=Rovanex" -M "subtitle=Руководство пользователя"
          -M "date=Версия ${PROJECT_VERSION}"
          -o ${rovanex_manual_doc} ${rovanex_manual_md}
  DEPENDS ${rovanex_manual_md} ${rovanex_manual_src}/rtf.template
          ${rovanex_manual_out}/screens/taken
  COMMENT "User manual (DOC)" VERBATIM)
add_custom_target(rovanex_manual ALL DEPENDS ${rovanex_manual_pdf} ${rovanex_manual_doc})
install(FILES ${rovanex_manual_pdf} ${rovanex_manual_doc} DESTINATION ${ROVANEX_SHARE_DIR})
