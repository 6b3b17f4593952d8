#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Bytes a terminal receives for one typed character, VELDO beside dialog and whiptail.

Each program runs in a pseudo-terminal of 80 x 25 with TERM=xterm-256color, in one run and in
turn: VELDO with a guardian data form open (a dog's name typed at the prompt), dialog's form
and inputbox, whiptail's inputbox. Then ten letters are typed one at a time, each after the
screen has settled, and the bytes the program writes after each letter are counted. The floor
is one byte: the letter itself, where the cursor already stands. Prints the median per program
and its ratio to the floor.

usage: terminal_bytes.py --veldo FILE --data DIR [--rounds N]
"""

import argparse
import fcntl
import os
import pty
import shutil
import signal
import statistics
import struct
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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--veldo", required=True)
    parser.add_argument("--data", required=True)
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
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{'program':24} {'bytes per typed character':>26} {'x floor (1 byte)':>18}")
    for name, counts in results.items():
        median = statistics.median(counts)
        print(f"{name:24} {median:26.1f} {median:18.1f}")
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
