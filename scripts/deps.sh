#!/usr/bin/env bash
# deps.sh [play|package|web|test] [--list]
# Installs the Debian packages that are missing: `play` what building and running the game
# needs, `package` those and what making the .deb adds, `web` the game's and what the
# browser build adds, `test` (the default) all of that and what the tests, benchmarks and
# package checks add. --list prints the set, one a line.
set -euo pipefail

# Building and running the game, its pictures, sounds, fonts and message catalogues
# (gettext's msgfmt compiles them, xgettext keeps their template).
play=(g++ make cmake pkg-config gettext
      libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
      libsqlite3-dev nlohmann-json3-dev liblitehtml-dev libgumbo-dev
      librsvg2-dev libcairo2-dev libpng-dev libimagequant-dev
      fonts-league-spartan fonts-urw-base35 fonts-dseg
      fonts-noto-color-emoji fonts-dejavu-core fonts-lohit-deva fonts-wqy-microhei
      fonts-noto-core fonts-noto-cjk)
# Making the .deb: its library dependencies come from dpkg-shlibdeps.
package=(dpkg-dev file)
# The browser build: emscripten, Debian's source packages of the C libraries (SQLite's
# single file is made with tclsh), the tune and the pictures made small, the files
# compressed for the server and the maskable icon; the fallback faces cut small with fontTools.
web=(emscripten dpkg-dev tcl python3 sox libsox-fmt-base pngquant advancecomp gzip brotli
     imagemagick python3-fonttools)
# What the tests add: test frameworks, the fuzz build's clang, the real-window runs under a
# virtual X server, the records checks, the package's checks, the format check (which reads
# the repository's files from git) and the check of the narrowed face, whose fontTools asks
# for "python3-scipy | python3-munkres": munkres named first keeps scipy, its compilers and
# its numeric libraries out; the Unicode Character Database, whose test cases the
# bidirectional text is checked against; the browser engines the browser build is played
# in (Chromium; Firefox's Gecko, with a PulseAudio null sink for its sound; WebKitGTK's
# driver, which brings its MiniBrowser).
test_only=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev clang-format
           git xvfb xauth xdotool x11-utils imagemagick python3 sqlite3
           python3-munkres python3-fonttools unicode-data
           lintian appstream desktop-file-utils chromium nodejs
           firefox-esr pulseaudio webkit2gtk-driver)

set_name="test"
list=0
for arg in "$@"; do
    case "$arg" in
        play | package | web | test) set_name="$arg" ;;
        --list) list=1 ;;
        *) echo "usage: deps.sh [play|package|web|test] [--list]" >&2; exit 2 ;;
    esac
done
pkgs=("${play[@]}")
[ "$set_name" = package ] || [ "$set_name" = test ] && pkgs+=("${package[@]}")
[ "$set_name" = web ] || [ "$set_name" = test ] && pkgs+=("${web[@]}")
[ "$set_name" = test ] && pkgs+=("${test_only[@]}")
# The browser tests' npm packages come with npm, which some builds of node carry inside
# (and then conflict with Debian's own package).
[ "$set_name" = test ] && ! command -v npm >/dev/null && pkgs+=(npm)

if [ "$list" -eq 1 ]; then
    printf '%s\n' "${pkgs[@]}"
    exit 0
fi

missing=()
for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
