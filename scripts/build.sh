#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds VELDO in build/ (installing what is missing first): the program, its
# window and PDF modules and the pictures, and not the tests, which ./scripts/test builds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" --target veldo veldo-window veldo-pdf veldo_pictures
