#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs VELDO with cmake --install into a scratch prefix, builds the three Debian packages
# (veldo, veldo-window, veldo-pdf), checks their relations and contents and runs lintian on
# them, installs and removes them with dpkg in a scratch root, and runs the unpacked programs:
# the runner on the installed data, the set-up step, veldo itself from another directory in
# tmux, and the one-line notices of a missing window or PDF module.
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
module_dir=$(cd "$scratch/prefix" && dirname "$(find . -name veldo-window.so | head -1)")
[ -n "$module_dir" ] && [ "$module_dir" != . ] || fail "cmake --install did not install the window module"
for f in bin/veldo bin/veldo-run share/veldo/SETUP.DAT share/veldo/BRNAMES.DAT share/veldo/7PIC.PCX \
  "$module_dir/veldo-window.so" "$module_dir/veldo-pdf.so" \
  share/man/man1/veldo.1.gz share/man/man1/veldo-run.1.gz share/applications/veldo.desktop \
  share/icons/hicolor/128x128/apps/veldo.png share/icons/hicolor/scalable/apps/veldo.svg \
  share/doc/veldo/LICENSE share/doc/veldo/README.md.gz share/doc/veldo/copyright; do
  [ -e "$scratch/prefix/$f" ] || fail "cmake --install did not install $f"
done
for page in share/man/man1/veldo.1.gz share/man/man1/veldo-run.1.gz; do
  warnings=$(MANWIDTH=80 man --warnings -l "$scratch/prefix/$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page: $warnings"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$scratch/prefix/share/applications/veldo.desktop"
fi
python3 -c 'import sys, xml.etree.ElementTree as t; r = t.parse(sys.argv[1]).getroot(); assert r.tag.endswith("svg") and len(r) > 100, len(r)' \
  "$scratch/prefix/share/icons/hicolor/scalable/apps/veldo.svg" || fail "the scalable icon is no drawing"

echo "-- cpack -G DEB"
(cd "$build" && cpack -G DEB -B "$scratch/package" >/dev/null 2>&1) || fail "cpack failed"
debs=("$scratch"/package/*.deb)
[ "${#debs[@]}" -eq 3 ] || fail "not three packages: ${debs[*]}"
deb_of() { ls "$scratch"/package/"$1"_*.deb; }
field() { dpkg-deb -f "$(deb_of "$1")" "$2"; }
# The program needs neither SDL2 nor cairo: each comes with the module that uses it.
program_depends=$(field veldo Depends)
for lib in libc6 libpng16 libtinfo; do
  [[ "$program_depends" == *"$lib"* ]] || fail "veldo does not depend on $lib: $program_depends"
done
for lib in libsdl2 libcairo; do
  [[ "$program_depends" != *"$lib"* ]] || fail "veldo depends on $lib: $program_depends"
done
[[ "$(field veldo Recommends)" == *veldo-window*veldo-pdf* ]] ||
  fail "veldo recommends: $(field veldo Recommends)"
version=$(field veldo Version)
for pair in "veldo-window libsdl2" "veldo-pdf libcairo2" "veldo-pdf fonts-dejavu-core"; do
  set -- $pair
  [[ "$(field "$1" Depends)" == *"veldo (= $version)"*"$2"* || "$(field "$1" Depends)" == *"$2"*"veldo (= $version)"* ]] ||
    fail "$1 depends: $(field "$1" Depends)"
done
for deb in "${debs[@]}"; do
  name=$(dpkg-deb -f "$deb" Package)
  [ "$(dpkg-deb -f "$deb" Section)" = education ] || fail "$name: section $(dpkg-deb -f "$deb" Section)"
  control=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t)
  ! grep -Eq 'postinst|postrm|preinst|prerm' <<<"$control" || fail "$name has maintainer scripts: $control"
  # Documentation is compressed, but for the copyright file and what is smaller than 4 KB.
  while read -r size path; do
    case "$path" in
      *.gz | */copyright) ;;
      ./usr/share/doc/*) [ "$size" -lt 4096 ] || fail "$name: $path is not compressed ($size bytes)" ;;
    esac
  done < <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $3, $6 }')
  [ -n "$(dpkg-deb -c "$deb" | grep "/usr/share/doc/$name/copyright")" ] || fail "$name has no copyright file"
done
if command -v lintian >/dev/null; then
  report=$(lintian --pedantic -I -E --allow-root "${debs[@]}" 2>&1 || true)
  echo "$report"
  # Nothing but informations and the one warning every first upload of a package has.
  if grep -E '^[EWX]:' <<<"$report" | grep -v ': initial-upload-closes-no-bugs ' | grep -q .; then
    fail "lintian"
  fi
fi

echo "-- dpkg -i and dpkg -r in a scratch root"
droot="$scratch/dpkg-root"
mkdir -p "$droot/var/lib/dpkg/info" "$droot/var/lib/dpkg/updates" "$droot/var/lib/dpkg/triggers"
touch "$droot/var/lib/dpkg/status" "$droot/var/lib/dpkg/available"
dpkg_root=(dpkg --root="$droot" --force-not-root --force-depends --log=/dev/null)
"${dpkg_root[@]}" -i "${debs[@]}" >/dev/null 2>&1 || fail "dpkg -i: $("${dpkg_root[@]}" -i "${debs[@]}" 2>&1)"
states=$(dpkg-query --admindir="$droot/var/lib/dpkg" -W -f='${db:Status-Abbrev}${Package}\n')
[ "$(grep -c '^ii ' <<<"$states")" -eq 3 ] || fail "dpkg -i: $states"
"${dpkg_root[@]}" -r veldo-window veldo-pdf veldo >/dev/null 2>&1 || fail "dpkg -r"
states=$(dpkg-query --admindir="$droot/var/lib/dpkg" -W -f='${db:Status-Abbrev}${Package}\n' 2>/dev/null || true)
[ -z "$(grep -E '^(ii|rc|i|r)' <<<"$states" || true)" ] || fail "dpkg -r left: $states"
left=$(cd "$droot" && find . -mindepth 1 -not -path './var/lib/dpkg*' -not -path ./var -not -path ./var/lib)
[ -z "$left" ] || fail "dpkg -r left files behind: $left"

echo "-- dpkg -x and the unpacked programs"
root="$scratch/root"
dpkg -x "$(deb_of veldo)" "$root"
screen=$("$root/usr/bin/veldo-run" --dir "$root/usr/share/veldo" ENTER dump)
grep -q "SELECTING A DOG" <<<"$screen" || fail "the runner on the installed data: $screen"
mkdir "$scratch/elsewhere"
cd "$scratch/elsewhere"
export VELDO_HOME="$scratch/home"
"$root/usr/bin/veldo" --setup --profile 0 </dev/null >/dev/null
[ "$(tr -d '\r' <"$VELDO_HOME/SETUP.DAT")" = '0,"C:",0' ] || fail "SETUP.DAT: $(cat "$VELDO_HOME/SETUP.DAT")"
[ -f "$VELDO_HOME/BRNAMES.DAT" ] || fail "the per-user directory was not prepared"
[ ! -e "$scratch/elsewhere/SETUP.DAT" ] || fail "the current directory was written"
# Without veldo-window the window is refused in one line that names the package; with it, the
# module is found (and here finds no display).
no_window=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/veldo" --profile 1 2>&1 </dev/null && echo ok || echo "status=$?")
[ "$no_window" = "veldo: cannot open a window: the window module is not installed (install the package veldo-window)
status=2" ] || fail "without veldo-window: $no_window"
dpkg -x "$(deb_of veldo-window)" "$root"
window=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/veldo" --profile 1 2>&1 </dev/null || true)
[[ "$window" == *"no graphical display"* ]] || fail "with veldo-window: $window"
if command -v tmux >/dev/null; then
  wait_for() {
    for _ in $(seq 50); do
      tmux capture-pane -p -t "$session" 2>/dev/null | grep -q "$1" && return 0
      sleep 0.1
    done
    fail "veldo from another directory, waiting for '$1': $(tmux capture-pane -p -t "$session")"
  }
  # A first start in a new per-user directory asks once, then shows the opening screen.
  first="$scratch/first-home"
  tmux new-session -d -s "$session" -x 100 -y 30 \
    "cd '$scratch/elsewhere' && VELDO_HOME='$first' TERM=xterm-256color PATH=/nonexistent '$root/usr/bin/veldo'"
  wait_for "which display should VELDO use"
  tmux send-keys -t "$session" Enter
  wait_for "V E L D O"
  [ "$(tr -d '\r' <"$first/SETUP.DAT")" = '0,"C:",0' ] || fail "first start: $(cat "$first/SETUP.DAT")"
  [ -f "$first/NAMES.DAT" ] || fail "first start: the per-user directory was not prepared"
  # Without veldo-pdf (and without lp) a printout says in its footer which package makes PDFs.
  tmux send-keys -t "$session" x
  wait_for "10 COMMANDMENTS"
  tmux send-keys -t "$session" Down Down Down Down Down Enter
  wait_for "GUARDIAN DATA"
  tmux send-keys -t "$session" Enter
  sleep 0.3
  tmux send-keys -t "$session" Space
  sleep 0.3
  tmux send-keys -t "$session" R E X Enter
  wait_for "OK TO PROCEED"
  tmux send-keys -t "$session" Y
  wait_for "F2 -> Print Form"
  tmux send-keys -t "$session" F2
  wait_for "veldo-pdf is not installed"
  tmux send-keys -t "$session" Escape
  sleep 0.3
  tmux send-keys -t "$session" Escape
  sleep 0.3
  tmux send-keys -t "$session" q
fi
echo "-- all packaging checks passed"
