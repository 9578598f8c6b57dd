# The Debian package: `cpack -G DEB` in the build folder. Its dependencies
# come from dpkg-shlibdeps, so they name the libraries the binary was really
# linked with; the emulator that F5 starts is recommended, not required.
set(CPACK_PACKAGE_NAME mmedit)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the mmedit authors")
set(CPACK_PACKAGE_CONTACT "mmedit authors <mmedit@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "level editor for the ZX Spectrum game Mighty Morris")
set(CPACK_PACKAGE_DESCRIPTION
    "mmedit edits the levels of Mighty Morris, a ZX Spectrum maze game, inside a\n"
    "snapshot of the game: the level maps and cell types, where Morris, the Bell\n"
    "and the Keeper start, the teleports, the level count, the tile bitmaps and\n"
    "the title picture, and the upgrade of its 16K engine to the 48K engine.\n"
    "It shows the screens of the MS-DOS editor it rebuilds in a window, in a\n"
    "terminal or headless for scripts, and F5 plays the edited level in an\n"
    "emulator.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fuse-emulator-sdl | fuse-emulator-gtk, opense-basic | spectrum-roms")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# cpack reads this file when it runs: the file times in the package are
# the build's date (see install.cmake), so two builds of one commit give
# the same .deb.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/mmedit_cpack_options.cmake)
if(MMEDIT_SOURCE_DATE_EPOCH)
  file(WRITE ${CPACK_PROJECT_CONFIG_FILE} "set(ENV{SOURCE_DATE_EPOCH} ${MMEDIT_SOURCE_DATE_EPOCH})\n")
else()
  file(WRITE ${CPACK_PROJECT_CONFIG_FILE} "")
endif()

include(CPack)
