# cmake --install lays the game out as a Debian system would: the program in games/, its assets in share/basedefence/assets, a desktop
# entry, an icon, a manual page made from --help, and the licence and changelog under
# share/doc; cpack turns that into a Debian package (scripts/package).
include(GNUInstallDirs)
set(BD_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/basedefence)
install(TARGETS basedefence RUNTIME DESTINATION games)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/basedefence/assets)
# The desktop entry names the program by its installed path: games/ is not on every PATH.
install(CODE "
  set(entry \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/basedefence.desktop\")
  file(READ \"${CMAKE_SOURCE_DIR}/packaging/basedefence.desktop\" text)
  string(REPLACE \"Exec=basedefence\" \"Exec=\${CMAKE_INSTALL_PREFIX}/games/basedefence\" text \"\${text}\")
  message(STATUS \"Installing: \${entry}\")
  file(WRITE \"\${entry}\" \"\${text}\")")
install(FILES ${CMAKE_SOURCE_DIR}/assets/textures/icon_coin.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps RENAME basedefence.png)

# The copyright file from LICENSE and the fonts' licence.
set(BD_COPYRIGHT ${CMAKE_BINARY_DIR}/packaging/copyright)
add_custom_command(OUTPUT ${BD_COPYRIGHT}
  COMMAND ${CMAKE_COMMAND} -DLICENSE=${CMAKE_SOURCE_DIR}/LICENSE -DFONTS=${CMAKE_SOURCE_DIR}/assets/fonts/LICENSE
          -DOUT=${BD_COPYRIGHT} -P ${CMAKE_SOURCE_DIR}/cmake/Copyright.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/assets/fonts/LICENSE ${CMAKE_SOURCE_DIR}/cmake/Copyright.cmake
  COMMENT "Writing the package's copyright file")
# Compressed as Debian wants them: the most, and no name or time in the gzip header.
set(BD_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${BD_CHANGELOG}
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/changelog > ${BD_CHANGELOG}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog)
set(BD_MANUAL ${CMAKE_BINARY_DIR}/packaging/basedefence.6.gz)
find_program(HELP2MAN help2man)
if(HELP2MAN)
  add_custom_command(OUTPUT ${BD_MANUAL}
    COMMAND ${HELP2MAN} --no-info --section 6 --source "Base Defence"
            --name "single-player 3D base-defence game with a small economy" $<TARGET_FILE:basedefence>
            | gzip -9n > ${BD_MANUAL}
    DEPENDS basedefence
    COMMENT "Writing the manual page from --help")
  install(FILES ${BD_MANUAL} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
else()
  message(STATUS "no help2man: the install has no manual page (scripts/install-deps installs it)")
  set(BD_MANUAL "")
endif()
add_custom_target(package_files ALL DEPENDS ${BD_COPYRIGHT} ${BD_CHANGELOG} ${BD_MANUAL})
install(FILES ${BD_COPYRIGHT} ${BD_CHANGELOG} DESTINATION ${BD_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME basedefence)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${BD_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "single-player 3D base-defence game with a small economy")
# Lines under 80 columns: cpack keeps them as given, after the summary.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Steer a character with a floating stick, chop trees, sell the wood, spend
the money on warriors and barriers, buy upgrades with gold, and hold out
against waves of enemies. Plays with the mouse, a touch screen or the keys.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the binary links, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
