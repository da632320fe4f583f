# Installation and the Debian package: `cmake --build build --target package` (or
# scripts/package.sh) makes rovanex_<version>_<arch>.deb in the build folder.

find_program(RSVG_CONVERT rsvg-convert REQUIRED) # librsvg2-bin
find_program(GZIP_PROGRAM gzip REQUIRED)

set(rovanex_pkg_src ${CMAKE_CURRENT_LIST_DIR})
set(rovanex_pkg_out ${CMAKE_BINARY_DIR}/packaging)
set(ROVANEX_APP_ID ru.rovanex.Rovanex)
file(MAKE_DIRECTORY ${rovanex_pkg_out})

# The icon in the sizes desktops ask the hicolor theme for, drawn from the one SVG.
set(rovanex_icon_sizes 16 22 24 32 48 64 128 256)
set(rovanex_pkg_outputs)
foreach(size ${rovanex_icon_sizes})
  set(png ${rovanex_pkg_out}/icons/${size}x${size}/rovanex.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${rovanex_pkg_out}/icons/${size}x${size}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${rovanex_pkg_src}/rovanex.svg
    DEPENDS ${rovanex_pkg_src}/rovanex.svg VERBATIM)
  list(APPEND rovanex_pkg_outputs ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The manual page and the Debian changelog, compressed as Debian wants them (gzip -9n).
configure_file(${rovanex_pkg_src}/rovanex.1 ${rovanex_pkg_out}/rovanex.1 @ONLY)
configure_file(${rovanex_pkg_src}/changelog ${rovanex_pkg_out}/changelog @ONLY)
foreach(f rovanex.1 changelog)
  add_custom_command(OUTPUT ${rovanex_pkg_out}/${f}.gz
    COMMAND ${GZIP_PROGRAM} -9nkf ${rovanex_pkg_out}/${f}
    DEPENDS ${rovanex_pkg_out}/${f} VERBATIM)
  list(APPEND rovanex_pkg_outputs ${rovanex_pkg_out}/${f}.gz)
endforeach()
add_custom_target(rovanex_desktop_files ALL DEPENDS ${rovanex_pkg_outputs})

# Relocations read-only and bound at start, as Debian builds its programs.
target_link_options(rovanex PRIVATE LINKER:-z,relro LINKER:-z,now)
install(TARGETS rovanex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(f ${rovanex_list_files})
  install(FILES ${CMAKE_SOURCE_DIR}/data/${f} DESTINATION ${ROVANEX_SHARE_DIR})
endforeach()
install(FILES ${rovanex_pkg_src}/rovanex.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${rovanex_pkg_src}/${ROVANEX_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${rovanex_pkg_src}/${ROVANEX_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${rovanex_pkg_out}/rovanex.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${rovanex_pkg_src}/copyright ${rovanex_pkg_out}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/rovanex)

# The Debian package.
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE rovanex_deb_arch
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT rovanex_deb_arch)
  set(rovanex_deb_arch amd64)
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rovanex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Rovanex")
set(CPACK_PACKAGE_CONTACT "Rovanex developers <rovanex@users.noreply.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME rovanex_${PROJECT_VERSION}_${rovanex_deb_arch}.deb)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${rovanex_deb_arch})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Libraries the binary links are worked out from it; the SQL drivers and the window
# system plugin are loaded at run time, so the binary cannot name them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6sql6-psql, qt6-translations-l10n, xdg-utils")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ticket office of a bus station")
# CPack puts the summary first and marks the empty line as a paragraph break.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Rovanex is the ticket office of a bus station or a coach carrier. Cashiers at
one or more sale points keep the register of trips, sell and book seats with
running ticket numbers, take tickets back with refunds and print tickets. It
keeps trip expenses, produces the trip paperwork and shift reports as
spreadsheets, and keeps the timetable, vehicles, drivers and sale points.

Data lives in one SQLite file or in a shared PostgreSQL database. The
interface and the user manual are in Russian.")
include(CPack)
