# `cmake --install` and the .deb: the binary in games/, its assets in share/tables-gp/, where
# the game looks for them relative to the binary. The fonts stay in their own packages: the
# package holds links to them and depends on those packages. Faces the build narrows are
# its own files.
include(GNUInstallDirs)
set(tgp_id com.orvane.TablesGrandPrix)
set(tgp_assets_dest ${CMAKE_INSTALL_DATADIR}/tables-gp/assets)
install(TARGETS tables-gp RUNTIME DESTINATION games)
install(DIRECTORY ${TGP_ASSET_OUT}/ DESTINATION ${tgp_assets_dest} PATTERN fonts EXCLUDE)

get_property(tgp_font_links GLOBAL PROPERTY TGP_FONT_LINKS)
get_property(tgp_font_packages GLOBAL PROPERTY TGP_FONT_PACKAGES)
set(tgp_link_dir ${CMAKE_BINARY_DIR}/font-links)
file(REMOVE_RECURSE ${tgp_link_dir})
file(MAKE_DIRECTORY ${tgp_link_dir})
foreach(link IN LISTS tgp_font_links)
    string(REPLACE "|" ";" link "${link}")
    list(GET link 0 name)
    list(GET link 1 target)
    # Relative, as links inside /usr should be: from share/tables-gp/assets/fonts/.
    file(RELATIVE_PATH relative /usr/${tgp_assets_dest}/fonts ${target})
    file(CREATE_LINK ${relative} ${tgp_link_dir}/${name} SYMBOLIC)
endforeach()
install(DIRECTORY ${tgp_link_dir}/ DESTINATION ${tgp_assets_dest}/fonts)
get_property(tgp_font_files GLOBAL PROPERTY TGP_FONT_FILES)
install(FILES ${tgp_font_files} DESTINATION ${tgp_assets_dest}/fonts)

install(FILES ${PROJECT_SOURCE_DIR}/packaging/${tgp_id}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${tgp_id}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${CMAKE_BINARY_DIR}/desktop-icons/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor PATTERN *.svg EXCLUDE)
install(FILES ${CMAKE_BINARY_DIR}/desktop-icons/tables-gp.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Debian wants the manual page and the changelog compressed, without a timestamp.
find_program(GZIP gzip REQUIRED)
set(tgp_docs)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
foreach(doc tables-gp.6 changelog)
    set(out ${CMAKE_BINARY_DIR}/packaging/${doc}.gz)
    add_custom_command(OUTPUT ${out}
                       COMMAND ${GZIP} -9nc ${PROJECT_SOURCE_DIR}/packaging/${doc} > ${out}
                       DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${doc})
    list(APPEND tgp_docs ${out})
endforeach()
add_custom_target(tgp_packaging_docs ALL DEPENDS ${tgp_docs})
install(FILES ${CMAKE_BINARY_DIR}/packaging/tables-gp.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tables-gp)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tables-gp)
set(CPACK_PACKAGE_VENDOR "Orvane")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "times-tables car race for children")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tables Grand Prix is a car race in which children practise their times
tables. Several children share one computer, each with a name and a car.
A child picks one of sixteen tables (1 to 12 and four mixed groups) and one
of three race types (In Order, Random, Missing Number); a race is twelve
right answers before the clock car reaches the finish. Won races earn
bronze, silver and gold trophies.
.
It plays with the mouse, a touch screen or the keyboard, works offline and
sends nothing anywhere.")
set(CPACK_PACKAGE_CONTACT "Tables Grand Prix developers <developers@tables-gp.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The mixer is opened at run time, where the package tools cannot see it.
set(tgp_run_packages libsdl2-mixer-2.0-0 ${tgp_font_packages})
list(JOIN tgp_run_packages ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The package ships the binary stripped, as `cmake --install --strip` installs it: its
# debug information is most of its size and stays in the build tree.
set(CPACK_STRIP_FILES ON)
# Two builds of one commit give the same package byte for byte: every time stamp in it is
# the commit's (SOURCE_DATE_EPOCH, which cpack honours), read when the package is made,
# unless the environment sets one.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/packaging/source-date.cmake)
file(WRITE ${CPACK_PROJECT_CONFIG_FILE}
     "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})\n"
     "    execute_process(COMMAND git log -1 --format=%ct\n"
     "                    WORKING_DIRECTORY \"${PROJECT_SOURCE_DIR}\"\n"
     "                    OUTPUT_VARIABLE time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)\n"
     "    if(time MATCHES \"^[0-9]+$\")\n"
     "        set(ENV{SOURCE_DATE_EPOCH} \${time})\n"
     "    endif()\n"
     "endif()\n")
include(CPack)
