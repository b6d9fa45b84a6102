#!/usr/bin/env bash
# deps.sh [play|run|package|web|test] [--list] [--record FILE]
# deps.sh drop FILE
# Installs the Debian packages that are missing: `play` what building and running the game
# needs, `run` what the game built in its build folder needs to run, `package` the play set
# and what making the .deb adds, `web` the game's and what the browser build adds, `test`
# (the default) all of that and what the tests, benchmarks and package checks add. --list
# prints the set, one a line; --record adds the packages this run installed to FILE.
# drop keeps the run set as installed by hand and removes again the packages FILE names
# that nothing kept needs (scripts/tgp play does, so that playing keeps no compiler).
set -euo pipefail

# Building and running the game, its pictures, sounds, fonts and message catalogues
# (gettext's msgfmt compiles them, xgettext keeps their template).
play=(g++ make cmake pkg-config gettext
      libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
      libsqlite3-dev nlohmann-json3-dev liblitehtml-dev libgumbo-dev
      librsvg2-dev libcairo2-dev libpng-dev libimagequant-dev
      fonts-league-spartan fonts-urw-base35 fonts-dseg
      fonts-noto-color-emoji fonts-dejavu-core fonts-lohit-deva fonts-wqy-microhei
      fonts-noto-ui-core fonts-noto-cjk)
# The game built by the play set, run from its build folder: the libraries it links and the
# mixer it opens (its pictures, sounds and fonts are files of the build; without Mesa it
# draws in software). The run_set test checks the built binary against it.
run=(libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0
     libsqlite3-0 liblitehtml0 libgumbo1)
# Making the .deb: its library dependencies come from dpkg-shlibdeps.
package=(dpkg-dev file)
# The browser build: emscripten, Debian's source packages of the C libraries (SQLite's
# single file is made with tclsh), the tune and the pictures made small, the files
# compressed for the server and the maskable icon; the fallback faces cut small with fontTools.
web=(emscripten dpkg-dev tcl python3 sox libsox-fmt-base pngquant advancecomp webp gzip brotli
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

usage() {
    echo "usage: deps.sh [play|run|package|web|test] [--list] [--record FILE] | drop FILE" >&2
    exit 2
}
set_name="test"
list=0
record=""
drop=""
while [ $# -gt 0 ]; do
    case "$1" in
        play | run | package | web | test) set_name="$1" ;;
        --list) list=1 ;;
        --record) record="${2:-}"; [ -n "$record" ] || usage; shift ;;
        drop) drop="${2:-}"; [ -n "$drop" ] || usage; shift ;;
        *) usage ;;
    esac
    shift
done
pkgs=("${play[@]}")
[ "$set_name" = run ] && pkgs=("${run[@]}")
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

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
installed() { dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" {print $2}' | sort; }
lines() { printf '%s\n' "$@" | sed '/^$/d' | sort -u; }

if [ -n "$drop" ]; then
    [ -s "$drop" ] || exit 0
    "$0" run
    # Only what the record names and is still here; never a package the machine had before.
    mapfile -t ours < <(comm -12 <(sort -u "$drop") <(installed))
    mapfile -t loose < <(comm -23 <(lines "${ours[@]}") <(lines "${run[@]}"))
    $sudo apt-mark manual "${run[@]}" >/dev/null
    [ ${#loose[@]} -gt 0 ] && $sudo apt-mark auto "${loose[@]}" >/dev/null
    # What the kept set does not need (its recommendations included), of ours alone.
    no_recommends=(-o APT::AutoRemove::RecommendsImportant=false
                   -o APT::AutoRemove::SuggestsImportant=false)
    mapfile -t gone < <(comm -12 <(lines "${ours[@]}") <(apt-get -s autoremove --purge \
        "${no_recommends[@]}" | awk '/^Purg / {print $2}' | sort -u))
    if [ ${#gone[@]} -gt 0 ]; then
        mapfile -t also < <(comm -13 <(lines "${ours[@]}") <(apt-get -s purge "${gone[@]}" |
            awk '/^Purg / {print $2}' | sort -u))
        if [ ${#also[@]} -gt 0 ]; then
            echo "deps.sh: removing the build tools would remove ${also[*]} too: kept" >&2
            exit 0
        fi
        echo "removing the ${#gone[@]} packages only the build needed" \
            "(TGP_KEEP_TOOLS=1 keeps them)" >&2
        $sudo apt-get purge -y -q "${gone[@]}" >/dev/null
    fi
    comm -12 <(lines "${ours[@]}") <(installed) >"$drop.part" && mv "$drop.part" "$drop"
    exit 0
fi

missing=()
for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
[ -n "$record" ] && installed >"$record.before"
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
if [ -n "$record" ]; then
    { cat "$record" 2>/dev/null || true; comm -13 "$record.before" <(installed); } | sort -u >"$record.part"
    mv "$record.part" "$record"
    rm -f "$record.before"
fi
