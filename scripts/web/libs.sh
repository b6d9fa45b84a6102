#!/usr/bin/env bash
# web/libs.sh: prints the folder of the browser build's C libraries, building them first
# when this machine has not yet. They come from Debian's source packages of the very
# versions the desktop links, compiled static with emscripten, and live in the user's
# cache keyed by those versions and this recipe, so a machine builds them once.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
jobs="${TGP_JOBS:-$(nproc)}"
export NODE_PATH=/usr/share/nodejs # Debian's emcc needs its node modules

# The desktop's -dev packages name the sources and versions to build.
declare -A src=()
for dev in libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libsqlite3-dev \
    libfreetype-dev libharfbuzz-dev libwebp-dev; do
    line=$(dpkg-query -W -f='${source:Package} ${source:Version}' "$dev")
    src[${line% *}]=${line#* }
done
key=$( (for p in $(printf '%s\n' "${!src[@]}" | sort); do echo "$p=${src[$p]}"; done
    cat "$here/libs.sh" "$here/sdl-checks.cmake") | sha256sum | cut -c1-12)
cache="${XDG_CACHE_HOME:-$HOME/.cache}/tables-gp"
out="$cache/web-$key"
mkdir -p "$cache"
# One build at a time per machine: the others wait for it and then use it.
exec 4>"$cache/web-$key.lock"
flock 4
if [ -f "$out/done" ]; then
    echo "$out/prefix"
    exit 0
fi
log="$cache/web-$key.log"
echo "building the browser's libraries once into $out (log: $log)" >&2
exec 3>&1 5>&2 >"$log" 2>&1
trap 'echo "libs.sh: the build failed; the end of $log:" >&5; tail -20 "$log" >&5' ERR
rm -rf "$out"
mkdir -p "$out/src" "$out/prefix/include" "$out/prefix/lib"
P="$out/prefix"

# A private apt state with deb-src twins of this machine's own Debian entries, so the
# system's sources stay as they are and no address is written down here.
apt_dir="$cache/apt"
mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$apt_dir/archives/partial"
python3 "$here/debsrc.py" >"$apt_dir/parts/debsrc.sources"
apt_opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt_dir/parts"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir" -q)
apt-get "${apt_opts[@]}" update
cd "$out/src"
for p in "${!src[@]}"; do
    apt-get "${apt_opts[@]}" source --download-only "$p=${src[$p]}"
    dsc=$(ls "${p}"_*.dsc)
    dpkg-source --no-check -x "$dsc" "$p"
done

toolchain=(-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$P"
    -DCMAKE_PREFIX_PATH="$P" -DCMAKE_FIND_ROOT_PATH="$P" -DCMAKE_C_FLAGS=-O2)
cmake_lib() { # source folder, options...
    local dir="$1"; shift
    emcmake cmake -S "$out/src/$dir" -B "$out/build/$dir" "${toolchain[@]}" "$@"
    cmake --build "$out/build/$dir" -j"$jobs"
    cmake --install "$out/build/$dir"
}

sqlite() {
    # The single-file form, made natively (it needs tclsh), then compiled for the browser.
    mkdir -p "$out/build/sqlite"
    cd "$out/build/sqlite"
    "$out/src/sqlite3/configure" >/dev/null
    make -j"$jobs" sqlite3.c
    emcc -O2 -c sqlite3.c -o sqlite3.o -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
        -DSQLITE_DEFAULT_MEMSTATUS=0
    emar rcs "$P/lib/libsqlite3.a" sqlite3.o
    cp sqlite3.h sqlite3ext.h "$P/include/"
}

freetype() {
    # Only the outline fonts the game ships: no compressed or bitmap-in-PNG fonts.
    cmake_lib freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

harfbuzz() {
    # SDL2_ttf shapes with it: without it Arabic letters stand apart, in the order they were
    # typed. Small rather than fast, and without the subsetter, for the first visit's sake.
    cmake_lib harfbuzz -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DCMAKE_C_FLAGS=-Os \
        "-DCMAKE_CXX_FLAGS=-Os -DHB_LEAN"
}

webp() {
    # The decoder only: the browser's pictures are lossless WebP, a fifth smaller than PNG.
    cmake_lib libwebp -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF \
        -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF \
        -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF \
        -DWEBP_BUILD_EXTRAS=OFF -DWEBP_BUILD_LIBWEBPMUX=OFF -DWEBP_ENABLE_SIMD=OFF \
        -DWEBP_USE_THREAD=OFF
}

sdl_satellites() {
    cmake_lib libsdl2-image -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF \
        -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF \
        -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=ON \
        -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
        -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF \
        -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF &
    local image=$!
    cmake_lib libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
        -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF \
        -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
        -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVE=ON
    wait "$image"
    cmake_lib libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=ON
}

# SDL's own configure is the long part, some 160 checks each a full link, one after the
# other: their answers for this emcc are seeded when it is the version they came from.
emcc_version=$(emcc --version | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p')
sdl_seed=()
if grep -q "TGP_SDL_CHECKS_EMCC \"$emcc_version\"" "$here/sdl-checks.cmake"; then
    sdl_seed=(-C "$here/sdl-checks.cmake")
fi
sqlite &
sqlite_job=$!
(freetype && harfbuzz) &
freetype_job=$!
webp &
webp_job=$!
# Only what the game uses: no game controllers, haptics, sensors or battery.
cmake_lib libsdl2 "${sdl_seed[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF
wait "$sqlite_job"
wait "$freetype_job"
wait "$webp_job"
sdl_satellites

# The game's one header-only library, where the browser's find roots can see it.
cp -r /usr/include/nlohmann "$P/include/"
mkdir -p "$P/share/cmake"
cp -r /usr/share/cmake/nlohmann_json "$P/share/cmake/"
rm -rf "$out/src" "$out/build"
touch "$out/done"
exec >&3
echo "$P"
