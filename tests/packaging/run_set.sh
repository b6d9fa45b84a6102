#!/usr/bin/env bash
# run_set.sh DEPS_SH BINARY MIXER_SOURCE
# scripts/tgp play keeps only the run set once the game is built, so every library the
# binary links, and the mixer it opens at run time, must come from a package of that set
# (or from the C and C++ runtime every Debian has).
set -euo pipefail
# A command that stops the check says which; the loaded CI machines saw silent stops.
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND (status $?)" >&2' ERR
deps="$1" binary="$2" mixer_source="$3"
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in objdump ldd dpkg; do
    command -v "$tool" >/dev/null || { echo "no $tool here: skipped"; exit 77; }
done
mapfile -t run < <(bash "$deps" run --list)
base='^(libc6|libstdc\+\+6|libgcc-s1)$'
# Nothing of building in it: no development files, compiler or font.
for p in "${run[@]}"; do
    [[ "$p" =~ -dev$|^(g\+\+|gcc|cpp|clang|cmake|make|fonts-.*)$ ]] && fail "$p is in the run set"
done

mixer=$(sed -n 's/.*kMixerFile = "\([^"]*\)".*/\1/p' "$mixer_source")
[ -n "$mixer" ] || fail "no mixer file named in $mixer_source"
mapfile -t needed < <(objdump -p "$binary" | awk '$1 == "NEEDED" {print $2}')
[ ${#needed[@]} -gt 0 ] || fail "no library read from $binary"
# Where the loader finds each of them, the mixer as SDL_LoadObject would.
libs=$(ldd "$binary")
checked=0
for lib in "${needed[@]}" "$mixer"; do
    path=$(awk -v l="$lib" '$1 == l && $3 ~ /^\// {print $3}' <<<"$libs")
    # awk reads to the end: leaving at the first match would make ldconfig die of a broken pipe.
    [ -n "$path" ] || path=$(ldconfig -p | awk -v l="$lib" '$1 == l && !found {print $NF; found = 1}')
    [ -n "$path" ] || fail "$lib is not found on this machine"
    # dpkg knows a library by the path its package put it at, before or after /usr merged;
    # asked again a moment later while an install on the machine rewrites its lists.
    owner=""
    for try in 1 2 3; do
        for at in "$path" "$(readlink -f "$path")" "/usr$path" "${path#/usr}"; do
            owner=$(dpkg -S "$at" 2>/dev/null | head -1 | cut -d: -f1) && [ -n "$owner" ] && break 2
        done
        sleep "$try"
    done
    [ -n "$owner" ] || fail "no package owns $path"
    [[ "$owner" =~ $base ]] && continue
    [[ " ${run[*]} " == *" $owner "* ]] || fail "$lib comes from $owner, not in the run set"
    checked=$((checked + 1))
done
echo "run set: ${#run[@]} packages give the $checked libraries the game takes beside the C runtime"
