#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that VELDO needs, when missing:
#   install-deps.sh           what building and running the program need (./scripts/veldo)
#   install-deps.sh --tests   and what the tests need besides (./scripts/test)
#   install-deps.sh --web     what the browser page needs besides the program's: Emscripten to
#                             build it, Python to serve it, Chromium to look at it
set -euo pipefail
# The compiler and build tools, the libraries of the program and its window and PDF modules, the
# console font the character generator is made from, and what the pictures are drawn with.
packages=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libpng-dev zlib1g-dev libncurses-dev
  console-data
  libcairo2-dev libimagequant-dev fontconfig fonts-dejavu-core
)
# The tests: GoogleTest and the benchmarks, the fuzzing compiler and the formatter, the real
# hosts' drivers (tmux, a virtual display), the print system and PDF readers, the packaging
# tools, and the programs the first-start figures are compared with.
test_packages=(
  python3 libgtest-dev libgmock-dev libbenchmark-dev libsdl2-image-dev
  clang libclang-rt-14-dev clang-format
  tmux xvfb xauth x11-apps xdotool imagemagick
  cups-client cups-daemon cups-filters poppler-utils
  dpkg-dev file lintian man-db desktop-file-utils
  dialog whiptail
)
case "${1:-}" in
  "") ;;
  --tests) packages+=("${test_packages[@]}") ;;
  --web) packages+=(emscripten python3 chromium) ;;
  *)
    echo "usage: install-deps.sh [--tests | --web]" >&2
    exit 2
    ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq || true
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
