# SPDX-License-Identifier: GPL-3.0-or-later
# Installation and the Debian packages: cmake --install puts the programs in bin/, the window and
# PDF modules in lib/<architecture>/veldo/, the shipped data in share/veldo/, the manual pages, a
# desktop entry with the logo as its icon, and the README, the copyright and the licence in
# share/doc/veldo/. cpack -G DEB packs the same files (all but the licence, which Debian keeps
# in one place) into three packages: veldo, and the two modules veldo-window and veldo-pdf,
# which veldo recommends, so that a terminal user may go without SDL2 and cairo.
include(GNUInstallDirs)

set(VELDO_INSTALL_DATA_DIR "${CMAKE_INSTALL_DATADIR}/veldo")
# Where the window and PDF modules are installed, below the prefix; veldo looks for them there,
# relative to its bin/ directory, and beside itself in the build tree.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(VELDO_MODULE_DIR "lib/${CMAKE_LIBRARY_ARCHITECTURE}/veldo")
else()
  set(VELDO_MODULE_DIR "lib/veldo")
endif()
target_compile_definitions(veldo_pdf_loader PRIVATE VELDO_MODULE_DIR="${VELDO_MODULE_DIR}")
# An installed veldo finds its data beside its bin/ directory first, so the package can be
# unpacked anywhere; this is where it looks otherwise.
target_compile_definitions(veldo PRIVATE
  VELDO_INSTALL_DATADIR="${CMAKE_INSTALL_FULL_DATADIR}/veldo")

set(veldo_packaging_out "${CMAKE_BINARY_DIR}/packaging")
file(MAKE_DIRECTORY "${veldo_packaging_out}")

# The icon: the logo drawn by the program's own graphics services and font, in pixels at the
# usual sizes and as an SVG for every other size.
add_executable(logoicon "${PROJECT_SOURCE_DIR}/tools/logoicon/logoicon.cpp")
target_link_libraries(logoicon PRIVATE veldo_hosts)
# Draws the size x size icon into the file icon, and adds it to the list named by into.
function(veldo_draw_icon size icon into)
  get_filename_component(folder "${icon}" DIRECTORY)
  add_custom_command(OUTPUT "${icon}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
    COMMAND logoicon --size ${size} --out "${icon}"
    DEPENDS logoicon
    COMMENT "Drawing the ${size} x ${size} icon ${icon}"
    VERBATIM)
  set(${into} ${${into}} "${icon}" PARENT_SCOPE)
endfunction()
set(veldo_icon_sizes 48 64 128 256)
set(veldo_icons)
foreach(size ${veldo_icon_sizes})
  veldo_draw_icon(${size} "${veldo_packaging_out}/icons/${size}x${size}/veldo.png" veldo_icons)
endforeach()
set(veldo_scalable_icon "${veldo_packaging_out}/icons/scalable/veldo.svg")
add_custom_command(OUTPUT "${veldo_scalable_icon}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${veldo_packaging_out}/icons/scalable"
  COMMAND logoicon --svg --out "${veldo_scalable_icon}"
  DEPENDS logoicon
  COMMENT "Drawing the scalable icon"
  VERBATIM)
list(APPEND veldo_icons "${veldo_scalable_icon}")

# Manual pages and the Debian changelog, compressed as Debian installs them (gzip -n: no name
# or time stamp, so the package is the same on every build).
find_program(GZIP_PROGRAM gzip REQUIRED)
set(veldo_compressed)
foreach(page veldo.1 veldo-run.1 changelog README.md)
  set(gz "${veldo_packaging_out}/${page}.gz")
  set(veldo_page_source "${PROJECT_SOURCE_DIR}/packaging/${page}")
  if(page STREQUAL README.md)
    set(veldo_page_source "${PROJECT_SOURCE_DIR}/README.md")
  endif()
  add_custom_command(OUTPUT "${gz}"
    COMMAND ${GZIP_PROGRAM} -9nc "${veldo_page_source}" > "${gz}"
    DEPENDS "${veldo_page_source}"
    VERBATIM)
  list(APPEND veldo_compressed "${gz}")
endforeach()
add_custom_target(veldo_packaging_files ALL DEPENDS ${veldo_icons} ${veldo_compressed})

# The browser page's icons, for a phone's home screen, drawn the same way; scripts/web packs
# them with the page.
set(veldo_web_icons)
foreach(size 192 512)
  veldo_draw_icon(${size} "${CMAKE_BINARY_DIR}/web-icons/icon-${size}.png" veldo_web_icons)
endforeach()
add_custom_target(veldo_web_icons DEPENDS ${veldo_web_icons})

# Three parts, packed as three Debian packages: the program (component "program"), the window
# module ("window") and the PDF module ("pdf"). The modules go where Debian keeps a program's
# private modules; veldo finds them there, relative to its own bin/ directory.
# A stripped installation (cmake --install --strip, and the packages) strips as Debian does.
set(CMAKE_STRIP "${PROJECT_SOURCE_DIR}/packaging/strip")
install(TARGETS veldo veldo-run RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT program)
install(TARGETS veldo-window LIBRARY DESTINATION "${VELDO_MODULE_DIR}" COMPONENT window)
install(TARGETS veldo-pdf LIBRARY DESTINATION "${VELDO_MODULE_DIR}" COMPONENT pdf)
file(GLOB veldo_shipped_data CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/data/*.DAT")
install(FILES ${veldo_shipped_data} DESTINATION "${VELDO_INSTALL_DATA_DIR}" COMPONENT program)
if(DEFINED VELDO_PICTURE_DIR)
  # The pictures made at build time, beside the other data files.
  install(DIRECTORY "${VELDO_PICTURE_DIR}/" DESTINATION "${VELDO_INSTALL_DATA_DIR}"
    COMPONENT program)
endif()
install(FILES "${veldo_packaging_out}/veldo.1.gz" "${veldo_packaging_out}/veldo-run.1.gz"
  DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT program)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/veldo.desktop"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/applications" COMPONENT program)
foreach(size ${veldo_icon_sizes})
  install(FILES "${veldo_packaging_out}/icons/${size}x${size}/veldo.png"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps" COMPONENT program)
endforeach()
install(FILES "${veldo_scalable_icon}"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps" COMPONENT program)
# Every package has its copyright and changelog in its own documentation folder.
foreach(component program window pdf)
  set(doc_dir "${CMAKE_INSTALL_DATADIR}/doc/veldo")
  if(NOT component STREQUAL program)
    set(doc_dir "${CMAKE_INSTALL_DATADIR}/doc/veldo-${component}")
  endif()
  install(FILES "${PROJECT_SOURCE_DIR}/packaging/copyright" DESTINATION "${doc_dir}"
    COMPONENT ${component})
  install(FILES "${veldo_packaging_out}/changelog.gz" DESTINATION "${doc_dir}"
    RENAME changelog.Debian.gz COMPONENT ${component})
endforeach()
install(FILES "${veldo_packaging_out}/README.md.gz"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/veldo" COMPONENT program)
# The licence's full text, for an installation outside Debian; a Debian system has it in
# /usr/share/common-licenses, to which the copyright file points.
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/veldo"
  COMPONENT licence)

# The Debian packages.
set(CPACK_PACKAGE_NAME veldo)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "The VELDO developers")
set(VELDO_PACKAGE_CONTACT "The VELDO developers <veldo@example.org>" CACHE STRING
  "Maintainer named in the Debian package")
set(CPACK_PACKAGE_CONTACT "${VELDO_PACKAGE_CONTACT}")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program window pdf)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(veldo_exact_version "${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")

# The summary is the first line; CPack indents the others.
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME veldo)
set(CPACK_COMPONENT_PROGRAM_DESCRIPTION "full-screen guide for dog owners
VELDO is a guide for dog owners that fills the terminal or a window. Its
menus lead to pages on choosing, feeding, understanding and caring for a
dog; a breed advisor asks six questions and lists the breeds that fit, and
the breeds menu lists 49 breeds in seven groups. Three forms keep the
guardian data, the birth certificate and the health record of each dog.
.
It runs in colour or monochrome text in the terminal, or in EGA or VGA
graphics in a window (with veldo-window). Printouts go to the printer and
into PDFs (with veldo-pdf). The package also holds veldo-run, which runs
the program on a headless screen from a script of steps.")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS "veldo-window (= ${veldo_exact_version}), veldo-pdf (= ${veldo_exact_version})")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SUGGESTS "cups-client")

set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME veldo-window)
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS "veldo (= ${veldo_exact_version})")
set(CPACK_COMPONENT_WINDOW_DESCRIPTION "full-screen guide for dog owners - window
This package holds the window in which VELDO shows its EGA and VGA
graphics profiles, with the breed pictures. VELDO loads it only for
those profiles; the text profiles in the terminal do without it.")

set(CPACK_DEBIAN_PDF_PACKAGE_NAME veldo-pdf)
set(CPACK_DEBIAN_PDF_PACKAGE_DEPENDS "veldo (= ${veldo_exact_version}), fonts-dejavu-core")
set(CPACK_COMPONENT_PDF_DESCRIPTION "full-screen guide for dog owners - PDF printouts
This package holds the writer with which VELDO draws every printed form
as a PDF, as the printer would print it. VELDO loads it at the first
printout; without it, forms are still printed.")
include(CPack)

# The installation and the package, checked from a scratch root (see the script).
find_program(VELDO_DPKG_DEB dpkg-deb)
if(VELDO_DPKG_DEB AND NOT VELDO_SANITIZE AND NOT VELDO_FUZZ)
  add_test(NAME Packaging.InstallAndDebianPackage
    COMMAND bash "${PROJECT_SOURCE_DIR}/tests/packaging/package_test.sh" "${CMAKE_BINARY_DIR}")
  set_tests_properties(Packaging.InstallAndDebianPackage PROPERTIES TIMEOUT 300)
endif()
