# The game asks for its fonts by the names its screens were drawn with; this table is the
# one place that says which free face of the same build stands for each name. The files in
# ${TGP_ASSET_OUT}/fonts/ carry the names of the faces they hold (fonts/faces.json maps the
# screens' names to them), each with its licence beside it. Copied at configure time from
# the system's font packages; a face given a width was made from its system file by
# narrow_font.py, under a family name of its own, is kept in fonts/ beside this file and
# ships as a file of the game's. The fallbacks are the game's own names, in their order.

set(TGP_FONT_ROOT /usr/share/fonts CACHE PATH "Where the system's font packages are installed")
set(TGP_FONT_DOC_ROOT /usr/share/doc CACHE PATH "Where the font packages keep their licences")

# game name, system file, Debian package (for the message and the licence)
# [, width, family of the narrowed face]
set(tgp_fonts
    # League Spartan ships as static weights; Medium is the nearest to Futura Medium and
    # carries no variation tables for SDL_ttf to trip over.
    "Futura-Medium|LeagueSpartan-Medium.otf|fonts-league-spartan"
    # Debian has no condensed face that sits beside League Spartan, so its Black is
    # narrowed: one family by construction, the stems thinned to an extra bold. Made with
    # narrow_font.py .../LeagueSpartan-Black.otf fonts/GrandPrixNarrow.otf 0.8 "Grand Prix Narrow"
    "Futura-CondensedExtraBold|LeagueSpartan-Black.otf|fonts-league-spartan|0.8|Grand Prix Narrow"
    "Helvetica|NimbusSans-Regular.otf|fonts-urw-base35"
    "Helvetica-Bold|NimbusSans-Bold.otf|fonts-urw-base35"
    # DSEG7 Classic Bold: the fat seven-segment face, narrow enough for "00:00" in its box.
    "DigitaldreamFatNarrow|DSEG7Classic-Bold.ttf|fonts-dseg"
    # Behind every face, tried in the order of their names, for the letters it lacks: a
    # child's name may be written in any script. Colour emoji first, or DejaVu's plain
    # ones would win; DejaVu Sans for Cyrillic, Greek, Hebrew and Arabic; Lohit for
    # Devanagari; WenQuanYi Micro Hei, the smallest face with Chinese, Japanese and Korean.
    "Fallback-1-Emoji|NotoColorEmoji.ttf|fonts-noto-color-emoji"
    "Fallback-2-Sans|DejaVuSans.ttf|fonts-dejavu-core"
    "Fallback-3-Devanagari|Lohit-Devanagari.ttf|fonts-lohit-deva"
    "Fallback-4-Han-Kana-Hangul|wqy-microhei.ttc|fonts-wqy-microhei"
    # Tried first behind a bold face (the titles), so that Hindi, Chinese and Arabic titles
    # stand out as the English ones do: Noto's bold faces. (A line is as tall as its
    # letters' ink, not as Noto Sans Arabic's very tall line says.) Devanagari and Arabic
    # in their UI cuts: the same letters with lines of a usual height, in a package of 5 MB
    # where the other cuts come in one of 42.
    "Fallback-Bold-1-Devanagari|NotoSansDevanagariUI-Bold.ttf|fonts-noto-ui-core"
    "Fallback-Bold-2-Han-Kana-Hangul|NotoSansCJK-Bold.ttc|fonts-noto-cjk"
    "Fallback-Bold-3-Arabic|NotoSansArabicUI-Bold.ttf|fonts-noto-ui-core")

set(tgp_font_out ${TGP_ASSET_OUT}/fonts)
file(MAKE_DIRECTORY ${tgp_font_out})
set(tgp_font_packages)
set(tgp_font_files)
foreach(entry IN LISTS tgp_fonts)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 game_name)
    list(GET entry 1 system_file)
    list(GET entry 2 package)
    file(GLOB_RECURSE found ${TGP_FONT_ROOT}/*/${system_file})
    if(NOT found)
        message(FATAL_ERROR "Font ${system_file} (for ${game_name}) not found under "
                            "${TGP_FONT_ROOT}; install the package ${package}.")
    endif()
    list(GET found 0 source)
    get_filename_component(ext ${system_file} LAST_EXT)
    list(APPEND tgp_font_packages ${package})
    list(LENGTH entry fields)
    if(fields EQUAL 3)
        set(file_name ${system_file})
    else()
        list(GET entry 4 family)
        string(REPLACE " " "" file_name ${family})
        string(APPEND file_name ${ext})
    endif()
    if(game_name MATCHES "^Fallback-")
        set(file_name ${game_name}${ext})
    else()
        string(APPEND tgp_faces_json "${tgp_faces_comma}\n  \"${game_name}\": \"${file_name}\"")
        set(tgp_faces_comma ",")
    endif()
    set(out ${tgp_font_out}/${file_name})
    list(APPEND tgp_font_made ${out})
    if(fields EQUAL 3)
        file(COPY_FILE ${source} ${out} ONLY_IF_DIFFERENT)
        list(APPEND tgp_font_links "${file_name}|${source}")
        continue()
    endif()
    # Made once by narrow_font.py and kept in the repository, so that building the game
    # needs no Python libraries; the narrow_font test checks it is what the script makes
    # of the installed source.
    file(COPY_FILE ${CMAKE_CURRENT_LIST_DIR}/fonts/${file_name} ${out} ONLY_IF_DIFFERENT)
    list(APPEND tgp_font_files ${out})
endforeach()
# Faces of an earlier table (a name given up) would still be found and shipped.
file(GLOB tgp_font_found ${tgp_font_out}/*.otf ${tgp_font_out}/*.ttf ${tgp_font_out}/*.ttc)
foreach(found IN LISTS tgp_font_found)
    if(NOT found IN_LIST tgp_font_made)
        file(REMOVE ${found})
    endif()
endforeach()
file(WRITE ${tgp_font_out}/faces.json.part "{${tgp_faces_json}\n}\n")
file(COPY_FILE ${tgp_font_out}/faces.json.part ${tgp_font_out}/faces.json ONLY_IF_DIFFERENT)
file(REMOVE ${tgp_font_out}/faces.json.part)
list(APPEND tgp_font_files ${tgp_font_out}/faces.json)
# The installed game links to the fonts and depends on their packages instead of copying;
# only the faces made here are files of its own.
set_property(GLOBAL PROPERTY TGP_FONT_LINKS ${tgp_font_links})
set_property(GLOBAL PROPERTY TGP_FONT_FILES ${tgp_font_files})

list(REMOVE_DUPLICATES tgp_font_packages)
set_property(GLOBAL PROPERTY TGP_FONT_PACKAGES ${tgp_font_packages})
foreach(package IN LISTS tgp_font_packages)
    set(licence ${TGP_FONT_DOC_ROOT}/${package}/copyright)
    if(NOT EXISTS ${licence})
        message(FATAL_ERROR "The licence of ${package} (${licence}) is missing; reinstall it.")
    endif()
    file(COPY_FILE ${licence} ${tgp_font_out}/${package}.LICENSE.txt ONLY_IF_DIFFERENT)
endforeach()
# Nor the licence of a package no face comes from any more.
file(GLOB tgp_licences_found ${tgp_font_out}/*.LICENSE.txt)
foreach(found IN LISTS tgp_licences_found)
    get_filename_component(name ${found} NAME)
    string(REGEX REPLACE "\\.LICENSE\\.txt$" "" package ${name})
    if(NOT package IN_LIST tgp_font_packages)
        file(REMOVE ${found})
    endif()
endforeach()
