#!/usr/bin/env bash
# deps_sets.sh DEPS_SH FONTS_CMAKE
# The play set holds nothing that only the tests use; each set holds the one before it; every
# font package the assets take a face from is in the play set.
set -euo pipefail
deps="$1" fonts="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }

mapfile -t play < <(bash "$deps" play --list)
mapfile -t package < <(bash "$deps" package --list)
mapfile -t all < <(bash "$deps" test --list)
[ ${#play[@]} -gt 0 ] || fail "the play set is empty"

# Test frameworks, the fuzz build's compiler, virtual X servers and their tools, screenshot
# tools, the records' command-line client and the package checks.
test_only='^(git|libgtest-dev|libgmock-dev|googletest|libbenchmark-dev|clang(-[0-9]+)?|libclang-rt-.*|llvm.*|xvfb|xauth|xdotool|x11-utils|imagemagick.*|python3.*|sqlite3|lintian|appstream|desktop-file-utils|valgrind|gdb)$'
for p in "${play[@]}"; do
    if [[ "$p" =~ $test_only ]]; then
        fail "test-only package $p in the play set"
    fi
done

contains() { # needle, haystack...
    local needle="$1" p; shift
    for p in "$@"; do [ "$p" = "$needle" ] && return 0; done
    return 1
}
for p in "${play[@]}"; do contains "$p" "${package[@]}" || fail "$p of play missing from package"; done
for p in "${package[@]}"; do contains "$p" "${all[@]}" || fail "$p of package missing from test"; done
contains xvfb "${all[@]}" || fail "the test set has no xvfb"
contains x11-utils "${all[@]}" || fail "the test set has no x11-utils (xwininfo)"

# "game name|system file|package[|width|family]" entries of the font list.
mapfile -t font_packages < <(grep -o '"[^"|]*|[^"|]*|[^"|]*\(|[^"|]*|[^"|]*\)\?"' "$fonts" |
    cut -d'|' -f3 | tr -d '"' | sort -u)
[ ${#font_packages[@]} -gt 0 ] || fail "no font package read from $fonts"
for p in "${font_packages[@]}"; do
    contains "$p" "${play[@]}" || fail "font package $p missing from the play set"
done

status=0
bash "$deps" nonsense --list >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "an unknown set exits $status, not 2"
echo "play: ${#play[@]} packages, test: ${#all[@]}"
