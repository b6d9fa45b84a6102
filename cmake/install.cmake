# `cmake --install` and the .deb: the binary in bin/, its assets beside it in share/,
# where the game looks for them relative to the binary.
include(GNUInstallDirs)
install(TARGETS tables-gp RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${TGP_ASSET_OUT}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tables-gp/assets)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tables-gp.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 128 256 512)
    math(EXPR scale "${size} / 128")
    set(variant "")
    if(scale GREATER 1)
        set(variant "@${scale}x")
    endif()
    install(FILES ${TGP_ASSET_OUT}/icon/tables-gp${variant}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME tables-gp.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tables-gp)
set(CPACK_PACKAGE_VENDOR "Orvane")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Times-tables car race for children")
set(CPACK_PACKAGE_CONTACT "Tables Grand Prix developers <developers@tables-gp.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The package ships the binary stripped, as `cmake --install --strip` installs it: its
# debug information is most of its size and stays in the build tree.
set(CPACK_STRIP_FILES ON)
include(CPack)
