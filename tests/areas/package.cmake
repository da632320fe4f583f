# The Debian package, unpacked and run from a scratch root.
rovanex_add_test(tst_package SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tst_package.cpp)
target_link_libraries(tst_package PRIVATE Qt6::Gui)
target_compile_definitions(tst_package PRIVATE
  ROVANEX_CPACK_CONFIG="${CMAKE_BINARY_DIR}/CPackConfig.cmake"
  ROVANEX_VERSION="${PROJECT_VERSION}" ROVANEX_DEB_ARCH="${rovanex_deb_arch}")
# Packs what the build made: every installed file must exist first.
add_dependencies(tst_package rovanex rovanex_desktop_files rovanex_manual)
