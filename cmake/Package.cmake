# cmake --install lays the game out as a system would (bin/, share/basedefence/assets, a desktop
# entry and an icon); cpack turns that into a Debian package (scripts/package).
include(GNUInstallDirs)
install(TARGETS basedefence RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/basedefence/assets)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/basedefence.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/assets/textures/icon_coin.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps RENAME basedefence.png)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME basedefence)
set(CPACK_PACKAGE_VERSION 0.1.0)
set(CPACK_PACKAGE_CONTACT "Base Defence developers <basedefence@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Single-player 3D base-defence game with a small economy")
set(CPACK_PACKAGE_DESCRIPTION "Steer a character with a floating stick, chop trees, sell the wood, spend the money on warriors and barriers, and hold out against waves of enemies.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the binary links, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
