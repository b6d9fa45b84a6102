#!/usr/bin/env bash
# package_check.sh BUILD_DIR SOURCE_DIR
# Makes the .deb from the build and checks it as a distribution would: lintian without an
# error or a warning, the AppStream metainfo and the desktop entry valid, the binary in
# /usr/games, one main category, an icon at every size, the fonts linked from the packages
# it depends on, each with its licence in the copyright file, and the same bytes when made
# again.
set -euo pipefail
build="$1" src="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in cpack lintian appstreamcli desktop-file-validate dpkg-deb; do
    command -v "$tool" >/dev/null || { echo "no $tool here: skipped"; exit 77; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
    { cat "$out/cpack.log"; fail "cpack failed"; }
deb=$(ls "$out"/tables-gp_*.deb)

lintian --fail-on error,warning "$deb" || fail "lintian"
appstreamcli validate --no-net "$src"/packaging/*.metainfo.xml || fail "appstreamcli validate"
desktop-file-validate "$src"/packaging/*.desktop || fail "desktop-file-validate"
# One main category, or menus list the game twice.
main_categories='AudioVideo|Audio|Video|Development|Education|Game|Graphics|Network|Office|Science|Settings|System|Utility'
mains=$(sed -n 's/^Categories=//p' "$src"/packaging/*.desktop | tr ';' '\n' | grep -cxE "$main_categories" || true)
[ "$mains" -eq 1 ] || fail "the desktop entry names $mains main categories, not one"

files=$(dpkg-deb -c "$deb" | awk '{print $6}')
need() { grep -qx "./$1" <<<"$files" || fail "$1 is not in the package"; }
need usr/games/tables-gp
need usr/share/man/man6/tables-gp.6.gz
need usr/share/icons/hicolor/scalable/apps/tables-gp.svg
for size in 16 24 32 48 64 128 256 512; do
    need "usr/share/icons/hicolor/${size}x${size}/apps/tables-gp.png"
done

# The game's icon folder holds the window's icon alone: the small sizes are the hicolor ones.
unread=$(grep '^\./usr/share/tables-gp/assets/icon/.' <<<"$files" |
    grep -v '/tables-gp\(@[24]x\)\?\.png$' || true)
[ -z "$unread" ] || fail "icons no one reads are in the package: $unread"

depends=$(dpkg-deb -f "$deb" Depends)
# Opened at run time, so no library link of the binary names it.
grep -qw "libsdl2-mixer-2.0-0" <<<"$depends" || fail "the package does not depend on the mixer"
dpkg-deb -x "$deb" "$out/root"
# Narrowed faces (entries of the font list with a width) are the game's own files, named
# for their family.
mapfile -t narrowed < <(grep -o '"[^"|]*|[^"|]*|[^"|]*|[^"|]*|[^"|]*"' \
    "$src/tools/assetgen/fonts.cmake" | cut -d'|' -f5 | tr -d '" ')
[ ${#narrowed[@]} -gt 0 ] || fail "no narrowed face read from the font list"
for name in "${narrowed[@]}"; do
    face=$(ls "$out"/root/usr/share/tables-gp/assets/fonts/"$name".* 2>/dev/null) ||
        fail "the narrowed face $name is not in the package"
    [ -f "$face" ] && [ ! -L "$face" ] || fail "$name is not a file of the package"
    grep -q "usr/share/tables-gp/assets/fonts/$(basename "$face")" "$src/packaging/copyright" ||
        fail "packaging/copyright names no licence for $(basename "$face")"
done
fonts="$out/root/usr/share/tables-gp/assets/fonts"
# The files are named for the faces they hold, never for the faces the layouts name.
if ls "$fonts" | grep -E '^(Futura|Helvetica|Digitaldream)'; then
    fail "font files carry the layouts' names of other faces"
fi
grep -q '"Futura-Medium": "LeagueSpartan-Medium.otf"' "$fonts/faces.json" ||
    fail "faces.json does not map the layouts' names to the files"
for link in "$fonts"/*; do
    [ "$(basename "$link")" = faces.json ] && continue
    for name in "${narrowed[@]}"; do [[ "$(basename "$link")" == "$name".* ]] && continue 2; done
    [ -L "$link" ] || fail "$(basename "$link") is a copy, not a link to its font package"
    resolved=$(realpath -m "$(dirname "$link")/$(readlink "$link")")
    system="/${resolved#"$out"/root/}"
    owner=$(dpkg -S "$system" 2>/dev/null | cut -d: -f1) || fail "no package owns $system"
    grep -qw "$owner" <<<"$depends" || fail "the package does not depend on $owner"
    grep -q "usr/share/tables-gp/assets/fonts/$(basename "$link")" "$src/packaging/copyright" ||
        fail "packaging/copyright names no licence for $(basename "$link")"
done

# Made again later, with every file of the build newer, it is the same byte for byte: no
# time of the build or of a file gets into it.
sleep 1
find "$build/assets" "$build/desktop-icons" -type f -exec touch {} +
mkdir "$out/again"
cpack --config "$build/CPackConfig.cmake" -B "$out/again" >"$out/cpack.log" 2>&1 ||
    { cat "$out/cpack.log"; fail "cpack failed the second time"; }
cmp "$deb" "$out"/again/tables-gp_*.deb || fail "the package made again differs"
echo "lintian clean, made again the same; $(du -sk "$out/root" | cut -f1) kB installed"
