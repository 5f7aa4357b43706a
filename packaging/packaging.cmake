# Installing and packaging: `cmake --install build` puts the editor and the
# tool on the path, the tool's two helper programs under libexec, the
# desktop entry, the icon, the MIME type of maps and the manual pages in
# their folders; `cpack -G DEB` in the build folder makes a Debian package
# of the same, its dependencies worked out from the libraries the programs
# link (dpkg-shlibdeps, from dpkg-dev).
include(GNUInstallDirs)

install(TARGETS varno-mapedit varno-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(VARNO_HELPERS_DIR ${CMAKE_INSTALL_LIBEXECDIR}/varno-tool)
install(TARGETS varno-tool-text varno-tool-pictures RUNTIME DESTINATION ${VARNO_HELPERS_DIR})
# varno-tool finds them there from its own folder; in the build folder they
# are beside it.
file(RELATIVE_PATH helpers_from_bin /${CMAKE_INSTALL_BINDIR} /${VARNO_HELPERS_DIR})
target_compile_definitions(varno_toolroute PRIVATE VARNO_HELPERS_FROM_BIN="${helpers_from_bin}")

set(here ${CMAKE_CURRENT_LIST_DIR})
install(FILES ${here}/varno-mapedit.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${here}/varno-mapedit.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The MIME package; shared-mime-info's trigger rebuilds the database when
# the Debian package is installed (by hand: update-mime-database).
install(FILES ${here}/varno-mapedit.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)

# Manual pages, compressed as Debian keeps them (no time stamp inside, so
# that the same page gives the same bytes).
set(pages)
foreach(page IN ITEMS varno-mapedit.1 varno-tool.1)
  set(gz ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
    COMMAND gzip -9 -n -c ${here}/${page} > ${gz}
    DEPENDS ${here}/${page}
    VERBATIM)
  list(APPEND pages ${gz})
endforeach()
add_custom_target(varno_manpages ALL DEPENDS ${pages})
install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_NAME varno-mapedit)
set(CPACK_PACKAGE_VENDOR "Varno Map Editor developers")
set(CPACK_PACKAGE_CONTACT "Varno Map Editor developers <varno-mapedit@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the maps of a 2D tile game")
set(CPACK_PACKAGE_DESCRIPTION
  "Paints the maps of a 2D tile game, places and edits their objects, and edits \
the tile sets, sprite sets, object kinds and prefabs the maps use. varno-tool \
checks, converts and merges the game's files without a display, also in a \
game's CI (GitHub annotations, JUnit reports).")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# No hand-written Depends: Qt's X11 and offscreen platform plugins, which
# no program links, come with libqt6gui6, which they do.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils")
include(CPack)

# The package builds and holds what it should (about 20 s: the programs are
# installed, stripped and looked up by dpkg-shlibdeps). Not in the sanitizer
# and fuzz builds, whose programs are not for shipping.
find_program(VARNO_DPKG_DEB dpkg-deb)
if(VARNO_DPKG_DEB AND NOT VARNO_SANITIZE AND NOT VARNO_FUZZ)
  add_test(NAME test_package COMMAND sh ${here}/check-package.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(test_package PROPERTIES TIMEOUT 300)
endif()
