# SPDX-License-Identifier: GPL-3.0-or-later
# Installation and the Debian package: cmake --install puts the programs in bin/, the shipped
# data in share/veldo/, the manual pages, a desktop entry with the logo as its icon, and the
# licence and README in share/doc/veldo/. cpack -G DEB packs the same files.
include(GNUInstallDirs)

set(VELDO_INSTALL_DATA_DIR "${CMAKE_INSTALL_DATADIR}/veldo")
# An installed veldo finds its data beside its bin/ directory first, so the package can be
# unpacked anywhere; this is where it looks otherwise.
target_compile_definitions(veldo PRIVATE
  VELDO_INSTALL_DATADIR="${CMAKE_INSTALL_FULL_DATADIR}/veldo")

set(veldo_packaging_out "${CMAKE_BINARY_DIR}/packaging")
file(MAKE_DIRECTORY "${veldo_packaging_out}")

# The icon: the logo drawn by the program's own graphics services and font.
add_executable(logoicon "${PROJECT_SOURCE_DIR}/tools/logoicon/logoicon.cpp")
target_link_libraries(logoicon PRIVATE veldo_hosts)
set(veldo_icon_sizes 48 64 128 256)
set(veldo_icons)
foreach(size ${veldo_icon_sizes})
  set(icon "${veldo_packaging_out}/icons/${size}x${size}/veldo.png")
  add_custom_command(OUTPUT "${icon}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${veldo_packaging_out}/icons/${size}x${size}"
    COMMAND logoicon --size ${size} --out "${icon}"
    DEPENDS logoicon
    COMMENT "Drawing the ${size} x ${size} icon"
    VERBATIM)
  list(APPEND veldo_icons "${icon}")
endforeach()

# Manual pages and the Debian changelog, compressed as Debian installs them (gzip -n: no name
# or time stamp, so the package is the same on every build).
find_program(GZIP_PROGRAM gzip REQUIRED)
set(veldo_compressed)
foreach(page veldo.6 veldo-run.1 changelog)
  set(gz "${veldo_packaging_out}/${page}.gz")
  add_custom_command(OUTPUT "${gz}"
    COMMAND ${GZIP_PROGRAM} -9nc "${PROJECT_SOURCE_DIR}/packaging/${page}" > "${gz}"
    DEPENDS "${PROJECT_SOURCE_DIR}/packaging/${page}"
    VERBATIM)
  list(APPEND veldo_compressed "${gz}")
endforeach()
add_custom_target(veldo_packaging_files ALL DEPENDS ${veldo_icons} ${veldo_compressed})

# The browser page's icons, for a phone's home screen, drawn the same way; scripts/web packs
# them with the page.
set(veldo_web_icons)
foreach(size 192 512)
  set(icon "${CMAKE_BINARY_DIR}/web-icons/icon-${size}.png")
  add_custom_command(OUTPUT "${icon}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/web-icons"
    COMMAND logoicon --size ${size} --out "${icon}"
    DEPENDS logoicon
    COMMENT "Drawing the page's ${size} x ${size} icon"
    VERBATIM)
  list(APPEND veldo_web_icons "${icon}")
endforeach()
add_custom_target(veldo_web_icons DEPENDS ${veldo_web_icons})

install(TARGETS veldo veldo-run RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
# The window module, which veldo opens for the graphics profiles, and the PDF module, which it
# opens at the first printout, both from ../lib/veldo/.
install(TARGETS veldo-window veldo-pdf LIBRARY DESTINATION lib/veldo)
file(GLOB veldo_shipped_data CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/data/*.DAT")
install(FILES ${veldo_shipped_data} DESTINATION "${VELDO_INSTALL_DATA_DIR}")
if(DEFINED VELDO_PICTURE_DIR)
  # The pictures made at build time, beside the other data files.
  install(DIRECTORY "${VELDO_PICTURE_DIR}/" DESTINATION "${VELDO_INSTALL_DATA_DIR}")
endif()
install(FILES "${veldo_packaging_out}/veldo.6.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
install(FILES "${veldo_packaging_out}/veldo-run.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${PROJECT_SOURCE_DIR}/packaging/veldo.desktop"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
foreach(size ${veldo_icon_sizes})
  install(FILES "${veldo_packaging_out}/icons/${size}x${size}/veldo.png"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
endforeach()
set(veldo_doc_dir "${CMAKE_INSTALL_DATADIR}/doc/veldo")
install(FILES "${PROJECT_SOURCE_DIR}/README.md" "${PROJECT_SOURCE_DIR}/LICENSE"
  "${PROJECT_SOURCE_DIR}/packaging/copyright" DESTINATION "${veldo_doc_dir}")
install(FILES "${veldo_packaging_out}/changelog.gz" DESTINATION "${veldo_doc_dir}"
  RENAME changelog.Debian.gz)

# The Debian package.
set(CPACK_PACKAGE_NAME veldo)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "The VELDO developers")
set(VELDO_PACKAGE_CONTACT "The VELDO developers <veldo@example.org>" CACHE STRING
  "Maintainer named in the Debian package")
set(CPACK_PACKAGE_CONTACT "${VELDO_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen guide for dog owners")
# The summary above is the first line; CPack indents these lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "VELDO is a guide for dog owners that fills the terminal or a window. Its
menus lead to pages on choosing, feeding, understanding and caring for a
dog; a breed advisor asks six questions and lists the breeds that fit, and
the breeds menu lists 49 breeds in seven groups.

It runs in colour or monochrome text in the terminal, or in EGA or VGA
graphics in a window. The package also holds veldo-run, which runs the
program on a headless screen from a script of steps.")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)

# The installation and the package, checked from a scratch root (see the script).
find_program(VELDO_DPKG_DEB dpkg-deb)
if(VELDO_DPKG_DEB AND NOT VELDO_SANITIZE AND NOT VELDO_FUZZ)
  add_test(NAME Packaging.InstallAndDebianPackage
    COMMAND bash "${PROJECT_SOURCE_DIR}/tests/packaging/package_test.sh" "${CMAKE_BINARY_DIR}")
  set_tests_properties(Packaging.InstallAndDebianPackage PROPERTIES TIMEOUT 300)
endif()
