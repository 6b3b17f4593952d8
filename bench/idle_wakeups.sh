#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Wake-ups of an idle program: the context switches of all its threads (voluntary and
# involuntary, from /proc/PID/task/*/status) per second while it waits at a menu, and the CPU
# it takes meanwhile. Measures VELDO in the terminal (in tmux), VELDO in the window (under
# Xvfb) and dialog's menu beside them; then VELDO's window while the names list scrolls with
# the left button held (about 15 names a second: the floor is one wake-up per step).
#
#   bench/idle_wakeups.sh [VELDO] [SECONDS]     (default: build/veldo, 10 seconds)
#
# Run by hand; it is not a test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
veldo=$(realpath "${1:-$root/build/veldo}")
seconds=${2:-10}
work=$(mktemp -d)
socket=veldo-idle-$$
xvfb_pid=""
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  if [ -n "${window_pid:-}" ]; then
    kill "$window_pid" 2>/dev/null || true
    wait "$window_pid" 2>/dev/null || true
  fi
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

switches() {  # the context switches of every thread of a process so far
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk '/^(voluntary|nonvoluntary)_ctxt_switches/ { n += $2 } END { print n + 0 }'
}
cpu_ticks() {  # the CPU time of a process so far (all its threads), in clock ticks
  awk '{ print $14 + $15 }' /proc/"$1"/stat 2>/dev/null || echo 0
}
measure() {  # name pid: prints the wake-ups per second and the CPU share over the measuring time
  local before after cpu_before cpu_after
  sleep 1
  before=$(switches "$2")
  cpu_before=$(cpu_ticks "$2")
  sleep "$seconds"
  after=$(switches "$2")
  cpu_after=$(cpu_ticks "$2")
  awk -v n="$1" -v a="$before" -v b="$after" -v s="$seconds" -v p="$2" \
    -v c="$cpu_before" -v d="$cpu_after" -v hz="$(getconf CLK_TCK)" \
    'BEGIN { printf "%-34s %8.1f wake-ups/s  %6.2f%% CPU  (%d threads)\n", n, (b - a) / s,
             100 * (d - c) / hz / s, p }'
}
threads() { ls /proc/"$1"/task | wc -l; }
wait_for() {  # text: waits until the tmux pane shows it
  for _ in $(seq 100); do
    tmux -L "$socket" capture-pane -p | grep -q "$1" && return 0
    sleep 0.1
  done
  echo "timed out waiting for: $1" >&2
  return 1
}
child_of_pane() {
  pgrep -P "$(tmux -L "$socket" list-panes -F '#{pane_pid}')" | head -1
}
report() {  # name pid
  local t
  t=$(threads "$2")
  measure "$1" "$2" | sed "s/([0-9]* threads)/($t threads)/"
}

cp "$root"/data/*.DAT "$work"/
echo "veldo: $veldo"

# The terminal: the main menu, idle.
tmux -L "$socket" -f /dev/null new-session -d -x 100 -y 30 "cd '$work' && '$veldo'; sleep 60"
wait_for "Press Any Key"
tmux -L "$socket" send-keys Space
wait_for "10 COMMANDMENTS"
report "veldo, terminal, main menu" "$(child_of_pane)"
tmux -L "$socket" kill-server

# dialog's menu in the same terminal.
if command -v dialog >/dev/null; then
  tmux -L "$socket" -f /dev/null new-session -d -x 100 -y 30 \
    "dialog --menu 'Choose' 15 40 4 1 One 2 Two 3 Three; sleep 60"
  wait_for "Choose"
  report "dialog, terminal, menu" "$(child_of_pane)"
  tmux -L "$socket" kill-server
fi

# The window: profile 2, the main menu, idle.
if [ -z "${DISPLAY:-}" ]; then
  n=$((100 + RANDOM % 100))
  Xvfb ":$n" -screen 0 1280x1024x24 -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$n"
  sleep 1
fi
mkdir "$work/window"
cp "$root"/data/*.DAT "$work/window/"
echo '0,"C:",2' >"$work/window/SETUP.DAT"
(cd "$work/window" && exec "$veldo") &
window_pid=$!
for _ in $(seq 100); do
  id=$(xdotool search --all --onlyvisible --pid "$window_pid" --name VELDO 2>/dev/null | tail -1 || true)
  [ -n "$id" ] && break
  sleep 0.1
done
sleep 1
xdotool key --window "$id" space
sleep 1
report "veldo, window, main menu" "$window_pid"

# The window again: the names list (main menu item 4, highlighted by a left click and chosen by
# a right one) scrolled by holding the left button over the list.
xdotool mousemove --window "$id" 450 360 click 1 click 3
sleep 1
xdotool key --window "$id" space
sleep 1
xdotool mousemove --window "$id" 450 360 mousedown 1
report "veldo, window, names list held" "$window_pid"
xdotool mouseup 1
