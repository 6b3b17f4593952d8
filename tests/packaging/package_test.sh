#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs VELDO with cmake --install into a scratch prefix, builds the Debian package, checks
# it with lintian, unpacks it into a scratch root with dpkg -x, and runs the unpacked programs
# there: the runner on the installed data, the set-up step, and veldo itself from another
# directory in tmux.
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
session="veldo-package-$$"
cleanup() {
  tmux kill-session -t "$session" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

echo "-- cmake --install"
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
for f in bin/veldo bin/veldo-run share/veldo/SETUP.DAT share/veldo/BRNAMES.DAT \
  share/man/man1/veldo.1.gz share/man/man1/veldo-run.1.gz share/applications/veldo.desktop \
  share/icons/hicolor/128x128/apps/veldo.png share/doc/veldo/LICENSE share/doc/veldo/README.md \
  share/doc/veldo/copyright; do
  [ -e "$scratch/prefix/$f" ] || fail "cmake --install did not install $f"
done
for page in share/man/man1/veldo.1.gz share/man/man1/veldo-run.1.gz; do
  warnings=$(MANWIDTH=80 man --warnings -l "$scratch/prefix/$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page: $warnings"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$scratch/prefix/share/applications/veldo.desktop"
fi

echo "-- cpack -G DEB"
(cd "$build" && cpack -G DEB -B "$scratch/package" >/dev/null 2>&1) || fail "cpack failed"
deb=$(ls "$scratch"/package/veldo_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libsdl2 libpng16 libtinfo; do
  [[ "$depends" == *"$lib"* ]] || fail "the package does not depend on $lib: $depends"
done
if command -v lintian >/dev/null; then
  report=$(lintian --allow-root "$deb" 2>&1 || true)
  if grep -q '^E:' <<<"$report"; then fail "lintian: $report"; fi
fi

echo "-- dpkg -x and the unpacked programs"
root="$scratch/root"
dpkg -x "$deb" "$root"
screen=$("$root/usr/bin/veldo-run" --dir "$root/usr/share/veldo" ENTER dump)
grep -q "SELECTING A DOG" <<<"$screen" || fail "the runner on the installed data: $screen"
mkdir "$scratch/elsewhere"
cd "$scratch/elsewhere"
export VELDO_HOME="$scratch/home"
"$root/usr/bin/veldo" --setup --profile 0 </dev/null >/dev/null
[ "$(tr -d '\r' <"$VELDO_HOME/SETUP.DAT")" = '0,"C:",0' ] || fail "SETUP.DAT: $(cat "$VELDO_HOME/SETUP.DAT")"
[ -f "$VELDO_HOME/BRNAMES.DAT" ] || fail "the per-user directory was not prepared"
[ ! -e "$scratch/elsewhere/SETUP.DAT" ] || fail "the current directory was written"
if command -v tmux >/dev/null; then
  # A first start in a new per-user directory asks once, then shows the opening screen.
  first="$scratch/first-home"
  tmux new-session -d -s "$session" -x 100 -y 30 \
    "cd '$scratch/elsewhere' && VELDO_HOME='$first' TERM=xterm-256color '$root/usr/bin/veldo'"
  wait_for() {
    for _ in $(seq 50); do
      tmux capture-pane -p -t "$session" 2>/dev/null | grep -q "$1" && return 0
      sleep 0.1
    done
    fail "veldo from another directory, waiting for '$1': $(tmux capture-pane -p -t "$session")"
  }
  wait_for "which display should VELDO use"
  tmux send-keys -t "$session" Enter
  wait_for "V E L D O"
  [ "$(tr -d '\r' <"$first/SETUP.DAT")" = '0,"C:",0' ] || fail "first start: $(cat "$first/SETUP.DAT")"
  [ -f "$first/NAMES.DAT" ] || fail "first start: the per-user directory was not prepared"
  tmux send-keys -t "$session" x
  sleep 0.3
  tmux send-keys -t "$session" q
fi
echo "-- all packaging checks passed"
