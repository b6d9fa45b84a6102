#!/usr/bin/env bash
# Installs the Debian packages the game builds and tests with, when missing.
set -euo pipefail
pkgs=(build-essential cmake pkg-config
      libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
      libsqlite3-dev sqlite3 nlohmann-json3-dev liblitehtml-dev libgumbo-dev
      librsvg2-dev libcairo2-dev libpng-dev libimagequant-dev
      fonts-league-spartan fonts-urw-base35 fonts-dseg
      libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
      xvfb xauth xdotool imagemagick python3)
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
