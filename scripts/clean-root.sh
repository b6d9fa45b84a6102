#!/usr/bin/env bash
# clean-root.sh sizes | play | package | deb | test [ROOT]
# Tries the repository as a new user would on a clean Debian 12: a minimal bookworm root
# (debootstrap --variant=minbase, made once and kept as a tarball in the cache folder), the
# committed repository cloned into it, the README's command run there with env -i, as root.
#   sizes    how many packages the play (what building takes), run (what playing keeps),
#            package and test sets add to the clean root, what they download and what they
#            install (apt is asked only; nothing is installed)
#   play     scripts/tgp play --version: installs, builds the game and its assets, removes the
#            build tools again and starts it (no display is needed: it says its version and
#            ends); then once more, when it only starts the game
#   package  scripts/tgp package
#   deb      scripts/tgp package, then the .deb alone installed with apt into a second clean
#            root, and the game started there from /usr/games (it says its version)
#   test     scripts/tgp test
# Each run ends with the time it took and the packages and installed megabytes the root gained.
# Measured so (4 jobs): play 90 to 140 s, then 70 packages and 52 MB are left installed
# (341 packages, 930 MB while it builds), and the second start takes 1 s; the .deb alone
# adds 111 packages, 256 MB.
# ROOT (default /var/tmp/tgp-clean-root) is made anew and left for a look; TGP_JOBS (4 by
# default here) is handed on.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
what="${1:-}"
root="${2:-/var/tmp/tgp-clean-root}"
case "$what" in
    sizes | play | package | deb | test) ;;
    *) echo "usage: clean-root.sh sizes | play | package | deb | test [ROOT]" >&2; exit 2 ;;
esac
[ "$(id -u)" -eq 0 ] || { echo "clean-root.sh: run it as root (it uses chroot)" >&2; exit 1; }
command -v debootstrap >/dev/null || { echo "clean-root.sh: apt-get install debootstrap" >&2; exit 1; }

cache="${XDG_CACHE_HOME:-$HOME/.cache}/tables-gp"
base="$cache/bookworm-minbase.tar"
mirror="${TGP_MIRROR:-$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1)}"
if [ ! -f "$base" ]; then
    mkdir -p "$cache"
    tmp="$(mktemp -d)"
    debootstrap --variant=minbase bookworm "$tmp" ${mirror:+"$mirror"} >&2
    tar -C "$tmp" -cf "$base.part" . && mv "$base.part" "$base"
    rm -rf "$tmp"
fi

mounted=()
cleanup() {
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" || true; done
    mounted=()
}
trap cleanup EXIT
fresh_root() {
    cleanup
    rm -rf "$root"
    mkdir -p "$root"
    tar -C "$root" -xf "$base"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    for m in proc sys dev dev/pts; do
        mount --bind "/$m" "$root/$m"
        mounted+=("$root/$m")
    done
}
fresh_root
git clone -q "$here" "$root/root/tables-gp"
# Behind a proxy that inspects TLS the npm registry is reached only with the proxy's own
# certificate: one named in NODE_EXTRA_CA_CERTS goes into the root with it.
extra_ca=()
if [ -n "${NODE_EXTRA_CA_CERTS:-}" ] && [ -r "$NODE_EXTRA_CA_CERTS" ]; then
    mkdir -p "$root/etc/ssl"
    cp "$NODE_EXTRA_CA_CERTS" "$root/etc/ssl/extra-ca.pem"
    extra_ca=(NODE_EXTRA_CA_CERTS=/etc/ssl/extra-ca.pem)
fi

in_root() { # command line, run by bash in the root with nothing of this shell's environment
    # but what a login gives (bash's own PATH is not handed to the programs it starts).
    chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin \
        TGP_JOBS="${TGP_JOBS:-4}" "${extra_ca[@]}" /bin/bash -c "$1"
}
packages() { in_root "dpkg-query -W -f='\${Status}\n' | grep -c 'install ok installed'"; }
# What the installed packages take, as apt counts it (the build folders are not in it).
megabytes() { in_root "dpkg-query -W -f='\${Installed-Size}\n' | awk '{s += \$1} END {print int(s / 1024)}'"; }

if [ "$what" = sizes ]; then
    in_root "apt-get update -q >/dev/null"
    for set in play run package test; do
        summary="$(in_root "cd /root/tables-gp && apt-get install --no-install-recommends \
            --assume-no \$(scripts/deps.sh $set --list) 2>&1" || true)"
        added="$(sed -n 's/^\([0-9]*\) upgraded, \([0-9]*\) newly installed.*/\2/p' <<<"$summary")"
        fetch="$(sed -n 's/^Need to get \([^ ]* [kMG]*B\).*/\1/p' <<<"$summary")"
        disk="$(sed -n 's/^After this operation, \([^ ]* [kMG]*B\) of additional.*/\1/p' <<<"$summary")"
        echo "$set: $added packages, $fetch to download, $disk installed"
    done
    exit 0
fi

before_pkgs="$(packages)"
before_mb="$(megabytes)"
started=$(date +%s)
case "$what" in
    play) cmd="scripts/tgp play --version" ;;
    deb) cmd="scripts/tgp package" ;;
    *) cmd="scripts/tgp $what" ;;
esac
status=0
in_root "cd /root/tables-gp && $cmd" || status=$?
took=$(($(date +%s) - started))
echo "clean root: '$cmd' ended with status $status after ${took} s;" \
    "$(($(packages) - before_pkgs)) packages and $(($(megabytes) - before_mb)) MB added;" \
    "the build folders take $(du -sm "$root"/root/tables-gp/build* | awk '{s += $1} END {print s}') MB"
if [ "$what" = deb ] && [ "$status" -eq 0 ]; then
    deb="$(mktemp -d)"
    cp "$root"/root/tables-gp/build/tables-gp_*.deb "$deb/"
    fresh_root
    cp "$deb"/*.deb "$root/root/"
    rm -rf "$deb"
    before_pkgs="$(packages)"
    before_mb="$(megabytes)"
    in_root "apt-get update -q >/dev/null && apt-get install -y -q /root/tables-gp_*.deb >/dev/null &&
        /usr/games/tables-gp --version" || status=$?
    echo "clean root: the .deb alone ended with status $status;" \
        "$(($(packages) - before_pkgs)) packages and $(($(megabytes) - before_mb)) MB added"
fi
if [ "$what" = play ] && [ "$status" -eq 0 ]; then
    started=$(date +%s)
    in_root "cd /root/tables-gp && $cmd" || status=$?
    echo "clean root: '$cmd' again ended with status $status after $(($(date +%s) - started)) s;" \
        "$(($(packages) - before_pkgs)) packages and $(($(megabytes) - before_mb)) MB added"
fi
exit "$status"
