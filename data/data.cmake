# The default list files, copied beside the program and beside the test programs, so
# both find them where the program looks (its own folder).
set(rovanex_list_files Документы.txt Остановки.txt Услуги.txt)
foreach(f ${rovanex_list_files})
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${f} ${CMAKE_BINARY_DIR}/src/${f} COPYONLY)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${f} ${CMAKE_BINARY_DIR}/tests/${f} COPYONLY)
endforeach()
