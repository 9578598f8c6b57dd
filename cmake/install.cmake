# Installing mmedit: the program, its manual page (written in scdoc and
# turned into roff at build time), the desktop entry, the snapshot types it
# opens, the icon, the AppStream metainfo, the bash completion, the demo
# snapshot, and the user's README, the package copyright and the change log
# in the documentation folder.
include(GNUInstallDirs)

# The time the build stamps on what it writes (the manual page's date, the
# package's file times): SOURCE_DATE_EPOCH when set, else the last commit's.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(MMEDIT_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  find_program(MMEDIT_GIT git)
  if(MMEDIT_GIT)
    execute_process(COMMAND ${MMEDIT_GIT} -C ${CMAKE_SOURCE_DIR} log -1 --format=%ct
                    OUTPUT_VARIABLE MMEDIT_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
  endif()
endif()
if(MMEDIT_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  set(MMEDIT_DATED ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${MMEDIT_SOURCE_DATE_EPOCH})
else()
  set(MMEDIT_SOURCE_DATE_EPOCH "")
  set(MMEDIT_DATED "")
endif()

set(MMEDIT_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(MMEDIT_APPSTREAM_ID io.github.mmedit.mmedit)

if(TARGET mmedit)
  install(TARGETS mmedit RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The window host's module, where the program looks for it (see
# MMEDIT_MODULE_FOLDER in CMakeLists.txt).
if(TARGET mmedit_window)
  install(TARGETS mmedit_window LIBRARY DESTINATION ${MMEDIT_MODULE_FOLDER})
endif()

# The manual page, compressed as manual pages are shipped (gzip -n keeps the
# output the same from one build to the next).
find_program(MMEDIT_SCDOC scdoc)
find_program(MMEDIT_GZIP gzip)
if(MMEDIT_SCDOC AND MMEDIT_GZIP)
  set(MMEDIT_MAN_PAGE ${CMAKE_BINARY_DIR}/mmedit.1)
  add_custom_command(
    OUTPUT ${MMEDIT_MAN_PAGE} ${MMEDIT_MAN_PAGE}.gz
    COMMAND ${MMEDIT_DATED} ${MMEDIT_SCDOC} < ${CMAKE_SOURCE_DIR}/docs/mmedit.1.scd > ${MMEDIT_MAN_PAGE}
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
install(FILES ${MMEDIT_PACKAGING_DIR}/mmedit.mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME mmedit.xml)
# The copyright file holds the licence, so LICENSE itself is not installed.
install(FILES ${MMEDIT_PACKAGING_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The README without the sections about building and the source tree,
# compressed as Debian keeps documentation.
find_program(MMEDIT_AWK NAMES awk mawk gawk)
if(MMEDIT_AWK AND MMEDIT_GZIP)
  set(MMEDIT_USER_README ${CMAKE_BINARY_DIR}/README.md)
  add_custom_command(
    OUTPUT ${MMEDIT_USER_README}.gz
    COMMAND ${MMEDIT_AWK} -f ${MMEDIT_PACKAGING_DIR}/user_readme.awk ${CMAKE_SOURCE_DIR}/README.md
            > ${MMEDIT_USER_README}
    COMMAND ${MMEDIT_GZIP} -9nf ${MMEDIT_USER_README}
    DEPENDS ${CMAKE_SOURCE_DIR}/README.md ${MMEDIT_PACKAGING_DIR}/user_readme.awk
    VERBATIM)
  add_custom_target(mmedit_user_readme ALL DEPENDS ${MMEDIT_USER_README}.gz)
  install(FILES ${MMEDIT_USER_README}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# The demo snapshot, for trying the editor on a copy.
if(TARGET make_demo_snapshot)
  set(MMEDIT_DEMO_SNAPSHOT ${CMAKE_BINARY_DIR}/share/demo.sna)
  add_custom_command(
    OUTPUT ${MMEDIT_DEMO_SNAPSHOT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/share
    COMMAND make_demo_snapshot ${MMEDIT_DEMO_SNAPSHOT}
    DEPENDS make_demo_snapshot
    VERBATIM)
  add_custom_target(mmedit_demo_snapshot ALL DEPENDS ${MMEDIT_DEMO_SNAPSHOT})
  install(FILES ${MMEDIT_DEMO_SNAPSHOT} DESTINATION ${CMAKE_INSTALL_DATADIR}/mmedit)
endif()
