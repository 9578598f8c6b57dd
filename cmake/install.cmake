# Installing mmedit: the program, its manual page (written in scdoc and
# turned into roff at build time), the desktop entry, the icon, the AppStream
# metainfo, the bash completion, and the README, the licence, the package
# copyright and the change log in the documentation folder.
include(GNUInstallDirs)

set(MMEDIT_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(MMEDIT_APPSTREAM_ID io.github.mmedit.mmedit)

if(TARGET mmedit)
  install(TARGETS mmedit RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The manual page, compressed as manual pages are shipped (gzip -n keeps the
# output the same from one build to the next).
find_program(MMEDIT_SCDOC scdoc)
find_program(MMEDIT_GZIP gzip)
if(MMEDIT_SCDOC AND MMEDIT_GZIP)
  set(MMEDIT_MAN_PAGE ${CMAKE_BINARY_DIR}/mmedit.1)
  add_custom_command(
    OUTPUT ${MMEDIT_MAN_PAGE} ${MMEDIT_MAN_PAGE}.gz
    COMMAND ${MMEDIT_SCDOC} < ${CMAKE_SOURCE_DIR}/docs/mmedit.1.scd > ${MMEDIT_MAN_PAGE}
    COMMAND ${MMEDIT_GZIP} -9nc ${MMEDIT_MAN_PAGE} > ${MMEDIT_MAN_PAGE}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/docs/mmedit.1.scd
    COMMENT "Writing the manual page mmedit.1"
    VERBATIM)
  add_custom_target(mmedit_man_page ALL DEPENDS ${MMEDIT_MAN_PAGE} ${MMEDIT_MAN_PAGE}.gz)
  install(FILES ${MMEDIT_MAN_PAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(WARNING "scdoc or gzip not found: the manual page is neither built nor installed")
endif()

# The package's change log, compressed as Debian keeps it.
if(MMEDIT_GZIP)
  set(MMEDIT_CHANGELOG ${CMAKE_BINARY_DIR}/changelog.gz)
  add_custom_command(
    OUTPUT ${MMEDIT_CHANGELOG}
    COMMAND ${MMEDIT_GZIP} -9nc ${MMEDIT_PACKAGING_DIR}/changelog > ${MMEDIT_CHANGELOG}
    DEPENDS ${MMEDIT_PACKAGING_DIR}/changelog
    VERBATIM)
  add_custom_target(mmedit_changelog ALL DEPENDS ${MMEDIT_CHANGELOG})
  install(FILES ${MMEDIT_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

install(FILES ${MMEDIT_PACKAGING_DIR}/mmedit.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${MMEDIT_PACKAGING_DIR}/mmedit.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${MMEDIT_PACKAGING_DIR}/mmedit-48.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps RENAME mmedit.png)
install(FILES ${MMEDIT_PACKAGING_DIR}/${MMEDIT_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${MMEDIT_PACKAGING_DIR}/mmedit.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME mmedit)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE ${MMEDIT_PACKAGING_DIR}/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
