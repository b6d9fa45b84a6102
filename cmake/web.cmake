# The browser build (emcmake): the game's modules with the browser's entry point, against
# the static C libraries scripts/web/libs.sh builds. Pictures and sounds come from a
# desktop build's assets (TGP_WEB_ASSETS), since their generators run natively.
set(TGP_WEB_ASSETS "" CACHE PATH "The assets folder of a desktop build")
if(NOT IS_DIRECTORY "${TGP_WEB_ASSETS}")
    message(FATAL_ERROR "TGP_WEB_ASSETS must name a desktop build's assets folder")
endif()

# C++ exceptions are part of the game's error handling; emcc ignores them by default.
target_compile_options(tgp_options INTERFACE -fexceptions)
target_link_options(tgp_options INTERFACE -fexceptions)
# A phone fetches the code on its first visit: smallest before fastest.
target_compile_options(tgp_options INTERFACE -Oz)
target_link_options(tgp_options INTERFACE -Oz)

find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(SDL2 REQUIRED CONFIG)
# SDL2_image reads PNG with its built-in decoder, yet its package still asks for libpng.
add_library(PNG::PNG INTERFACE IMPORTED)
find_package(SDL2_image REQUIRED CONFIG)
# HarfBuzz (which SDL2_ttf shapes with) names the threads library in its package; the
# browser's build runs on one thread.
if(NOT TARGET Threads::Threads)
    add_library(Threads::Threads INTERFACE IMPORTED)
endif()
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(Freetype REQUIRED)
# The names the desktop's modules link, for the static libraries. Linked by path through
# these targets: emcc would swap "-lSDL2_mixer" for its own downloaded port.
if(NOT TARGET SDL2::SDL2)
    add_library(SDL2::SDL2 ALIAS SDL2::SDL2-static)
endif()
add_library(tgp_web_sdl_extras INTERFACE)
target_link_libraries(tgp_web_sdl_extras INTERFACE SDL2_image::SDL2_image-static
                      SDL2_ttf::SDL2_ttf-static SDL2_mixer::SDL2_mixer-static Freetype::Freetype)
add_library(PkgConfig::SDL2X ALIAS tgp_web_sdl_extras)
# Linked in above, where the desktop looks it up at run time.
add_library(tgp_mixer_headers INTERFACE)

include(${PROJECT_SOURCE_DIR}/cmake/modules.cmake)
add_subdirectory(src)

# The page's static folder, www/ in the build folder.
set(TGP_WEB_SITE ${CMAKE_BINARY_DIR}/www)
add_executable(tables-gp-web src/entry/web/main.cpp src/entry/web/HtmlView.cpp)
target_link_libraries(tables-gp-web PRIVATE tgp_game tgp_platform_web)
set_target_properties(tables-gp-web PROPERTIES OUTPUT_NAME tables-gp SUFFIX .js
                                               RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/emcc)
# SDL's browser audio asks for helpers only emcc's own port would pull in; the list is
# read from a file because CMake would mangle their "$".
target_link_options(tables-gp-web PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1 -lidbfs.js -sENVIRONMENT=web
    -sEXPORTED_RUNTIME_METHODS=ccall,addRunDependency,removeRunDependency
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/src/platform/web/library-funcs.json)
file(GLOB TGP_WEB_PAGE CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/web/*.js
     ${PROJECT_SOURCE_DIR}/src/platform/web/*.html ${PROJECT_SOURCE_DIR}/src/platform/web/*.webmanifest)
file(GLOB_RECURSE TGP_WEB_ASSET_FILES CONFIGURE_DEPENDS ${TGP_WEB_ASSETS}/*)
# Debian's own Python, which has fontTools for cutting the fallback faces.
find_program(TGP_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/www.stamp
    COMMAND ${TGP_SYSTEM_PYTHON} ${PROJECT_SOURCE_DIR}/scripts/web/site.py ${TGP_WEB_ASSETS}
            ${PROJECT_SOURCE_DIR}/src/platform/web ${CMAKE_BINARY_DIR}/emcc ${TGP_WEB_SITE}
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/www.stamp
    DEPENDS tables-gp-web ${TGP_WEB_PAGE} ${TGP_WEB_ASSET_FILES}
            ${PROJECT_SOURCE_DIR}/scripts/web/site.py ${PROJECT_SOURCE_DIR}/scripts/web/faces.py
    COMMENT "Laying out the page")
add_custom_target(tgp_web_site ALL DEPENDS ${CMAKE_BINARY_DIR}/www.stamp)
