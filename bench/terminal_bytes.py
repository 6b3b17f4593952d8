#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Bytes a terminal receives, VELDO beside dialog and whiptail, in one run.

Whole screens: the benchmark program (--bench, veldo_bench) counts VELDO's bytes for each
action (the first paint, menus replaced by pages and back, the breeds, the advisor, a form
opened and closed, highlight moves) through the terminal host's encoder, beside the floor it
works out for the same change, in both text profiles, for xterm-256color (bce). dialog and
whiptail run in a pseudo-terminal of 80 x 25 for the same kinds of action: a menu drawn, a
highlight moved, the menu replaced by a message box (a whole new screen) and the message box by
the menu again; the bytes each writes from the key to the settled screen are counted.

One typed character: each program runs in the pseudo-terminal in turn: VELDO with a guardian
data form open (a dog's name typed at the prompt), dialog's form and inputbox, whiptail's
inputbox. Ten letters are typed one at a time, each after the screen has settled, and the bytes
written after each letter are counted. The floor is one byte: the letter itself, where the
cursor already stands. Prints the median per program and its ratio to the floor.

usage: terminal_bytes.py --veldo FILE --data DIR --bench FILE [--rounds N]
"""

import argparse
import fcntl
import json
import os
import pty
import shutil
import signal
import statistics
import struct
import subprocess
import tempfile
import termios
import time

from pty_read import read_some


def spawn(argv, cwd, env):
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(cwd)
        os.execvpe(argv[0], argv, env)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    os.kill(pid, signal.SIGWINCH)
    return pid, fd


def drain(fd, quiet=0.25, limit=5.0, first=1.0):
    """Reads until the program has written nothing for `quiet` seconds (waiting up to `first`
    seconds for its first byte); returns the bytes."""
    got = b""
    deadline = time.time() + limit
    while time.time() < deadline:
        chunk = read_some(fd, quiet if got else first)
        if not chunk:
            break
        got += chunk
    return got


def typed_bytes(argv, cwd, env, before, letters="abcdefghij"):
    pid, fd = spawn(argv, cwd, env)
    try:
        drain(fd, quiet=0.5)
        for keys in before:
            os.write(fd, keys)
            drain(fd)
        counts = []
        for ch in letters:
            os.write(fd, ch.encode())
            counts.append(len(drain(fd)))
        return counts
    finally:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
        os.close(fd)


def screen_bytes(argv, cwd, env, keys):
    """The bytes written for the first screen and after each key of `keys`."""
    pid, fd = spawn(argv, cwd, env)
    try:
        counts = [len(drain(fd, quiet=1.0, first=2.0))]
        for k in keys:
            os.write(fd, k)
            counts.append(len(drain(fd, quiet=1.0, first=2.0)))
        return counts
    finally:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
        os.close(fd)


PEER_ACTIONS = ["menu drawn", "highlight down", "menu to message box", "message box to menu"]


def peer_screens(program, cwd, env, rounds):
    """dialog's or whiptail's bytes for each of PEER_ACTIONS (medians over the rounds): a menu,
    Down, Enter (the next program draws a message box), Enter (the menu again)."""
    items = " ".join(f"{n} '{name}'" for n, name in enumerate(
        ["10 commandments", "Selecting a dog", "Breeds", "Names", "Health", "Documents",
         "Nutrition", "Understanding your dog", "Interesting facts", "Resource info"], 1))
    menu = f"{program} --title VELDO --menu 'Main menu' 20 40 10 {items}"
    box = f"{program} --title Feeding --msgbox 'Feed your dog at the same times each day.' 10 50"
    script = f"{menu}; {box}; {menu}"
    down, enter = b"\x1b[B", b"\r"
    runs = [screen_bytes(["sh", "-c", script], cwd, env, [down, enter, enter])
            for _ in range(rounds)]
    return [statistics.median(r[i] for r in runs) for i in range(len(PEER_ACTIONS))]


def veldo_screens(bench):
    """The whole-screen benchmark's counters: {profile: [(action, veldo, floor, ratio)]}."""
    out = subprocess.run([bench, "--benchmark_filter=BM_TerminalWholeScreens/1/",
                          "--benchmark_format=json"], check=True, capture_output=True,
                         text=True).stdout
    result = {}
    for b in json.loads(out)["benchmarks"]:
        profile = "colour" if b["name"].split("/")[2] == "0" else "monochrome"
        rows = []
        for key in b:
            if key.endswith(".veldo"):
                name = key[:-len(".veldo")]
                rows.append((name, b[key], b[name + ".floor"], b[name + ".x_floor"]))
        result[profile] = rows
    return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--veldo", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--bench", required=True)
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", ESCDELAY="25")
    work = tempfile.mkdtemp(prefix="veldo-bytes-")
    try:
        for name in os.listdir(args.data):
            path = os.path.join(args.data, name)
            if os.path.isfile(path):
                shutil.copy(path, work)
        down = b"\x1b[B"
        programs = [
            ("veldo (form)", [os.path.abspath(args.veldo), "--profile", "0", "--printer", "none"],
             # The opening screen, the documents item of the main menu, the guardian data, the
             # dog's name, Y to a new file.
             [b"\r", down * 5, b"\r", b"\r", b"rex", b"\r", b"y"]),
        ]
        if shutil.which("dialog"):
            programs.append(("dialog --form", ["dialog", "--form", "Dog", "10", "60", "2",
                                               "Name:", "1", "1", "", "1", "10", "30", "0"], []))
            programs.append(("dialog --inputbox", ["dialog", "--inputbox", "Dog", "8", "60"], []))
        if shutil.which("whiptail"):
            programs.append(("whiptail --inputbox",
                             ["whiptail", "--inputbox", "Dog", "8", "60"], []))
        results = {name: [] for name, _, _ in programs}
        for _ in range(args.rounds):
            for name, argv, before in programs:
                results[name] += typed_bytes(argv, work, env, before)
        peers = {p: peer_screens(p, work, env, args.rounds) for p in ("dialog", "whiptail")
                 if shutil.which(p)}
    finally:
        shutil.rmtree(work, ignore_errors=True)
    screens = veldo_screens(args.bench)
    print("Whole screens, xterm-256color (bce), 80 x 25: bytes")
    print(f"{'action':24} " + " ".join(f"{p + ' ' + c:>17}" for p in screens
                                       for c in ("veldo", "floor", "x floor")))
    names = [r[0] for r in next(iter(screens.values()))]
    for i, name in enumerate(names):
        line = f"{name:24} "
        for rows in screens.values():
            _, veldo, floor, ratio = rows[i]
            line += f"{veldo:17.0f} {floor:17.0f} {ratio:17.3f} "
        print(line)
    print()
    print(f"{'peer action':24} " + " ".join(f"{p:>10}" for p in peers))
    for i, action in enumerate(PEER_ACTIONS):
        print(f"{action:24} " + " ".join(f"{peers[p][i]:10.0f}" for p in peers))
    print()
    print(f"{'program':24} {'bytes per typed character':>26} {'x floor (1 byte)':>18}")
    for name, counts in results.items():
        median = statistics.median(counts)
        print(f"{name:24} {median:26.1f} {median:18.1f}")
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
