#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes src/app/startup_order.ld: the functions a text start of veldo runs up to its first
frame, which the link lays side by side ahead of the rest of the program's code.

A start touches a few hundred of the program's thousands of functions; spread over the whole
program they would bring most of its code pages into memory (the kernel maps the pages around
each one touched as well). This script installs a Release build (every target built) into a scratch prefix, runs the
installed veldo under callgrind in a pseudo-terminal until the first frame is up, in the text
profiles and terminals it is most often started in, both in a directory of its own and in the
per-user directory, and lists every function of the program that ran. Names that later builds
no longer have are ignored by the linker, and a function missing from the list only lies
elsewhere, so the list is remade now and then rather than on every change. Run by hand; it
needs valgrind.

    bench/startup_order.py [--build build-rel] [--out src/app/startup_order.ld]
"""
import argparse
import bisect
import fcntl
import os
import pty
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

from pty_read import read_some

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MARKER = b"Press Any Key or CLICK"
# (TERM, extra arguments, where): colour and monochrome in a colour terminal and colour on the
# console, in a directory that holds the data; colour in the per-user directory.
STARTS = [("xterm-256color", [], "here"), ("xterm-256color", ["--profile", "-1"], "here"),
          ("linux", [], "here"), ("xterm-256color", [], "home")]


def profile_start(veldo, work, env, extra, out):
    """Runs veldo under callgrind to its first frame; writes the profile to out and returns where
    the program was loaded: its first address and the range of its code."""
    argv = ["valgrind", "--tool=callgrind", "--dump-instr=yes", "--compress-pos=no",
            "--compress-strings=no", f"--callgrind-out-file={out}", veldo] + extra
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.chdir(work)
        os.execvpe(argv[0], argv, env)
    data = b""
    deadline = time.monotonic() + 120
    while MARKER not in data and time.monotonic() < deadline:
        chunk = read_some(fd, 1.0)
        if chunk is None:
            break
        data += chunk
    if MARKER not in data:
        raise RuntimeError(f"no first frame under callgrind: {data[-200:]!r}")
    time.sleep(0.5)
    base = code = None
    with open(f"/proc/{pid}/maps") as f:
        for line in f:
            parts = line.split()
            if len(parts) < 6 or parts[5] != veldo:
                continue
            low, high = (int(a, 16) for a in parts[0].split("-"))
            if int(parts[2], 16) == 0:
                base = low
            if "x" in parts[1]:
                code = (low, high)
    # The profile of the start alone, before the signal that ends it runs anything more.
    subprocess.run(["callgrind_control", "--dump", str(pid)], stdout=subprocess.DEVNULL,
                   check=True)
    os.kill(pid, signal.SIGKILL)
    while read_some(fd, 0.2) is not None:
        pass
    os.waitpid(pid, 0)
    os.close(fd)
    if base is None or code is None:
        raise RuntimeError(f"{veldo} is not mapped under callgrind")
    return base, code


def code_symbols(binary):
    """The functions of binary as (address, size, names), in address order."""
    listing = subprocess.run(["nm", "--defined-only", "-S", binary], capture_output=True,
                             text=True, check=True).stdout
    at = {}
    for line in listing.splitlines():
        parts = line.split()
        if len(parts) == 4 and parts[2] in "tTwWiI":
            entry = at.setdefault(int(parts[0], 16), [0, set()])
            entry[0] = max(entry[0], int(parts[1], 16))
            entry[1].add(parts[3])
    return sorted((address, size, names) for address, (size, names) in at.items())


def functions_run(profile, binary, base, code, symbols):
    """Every name of each function of binary that an instruction of the profile lies in.
    Callgrind gives an instruction of a function it can name by its address in the file, and one
    it cannot (it names only what lies in the section called .text) by its address in memory."""
    addresses = set()
    current = None
    with open(profile) as f:
        for line in f:
            if line.startswith("ob="):
                current = line[3:].strip()
                current = os.path.realpath(current) if current.startswith("/") else current
            elif line.startswith("0x"):
                address = int(line.split()[0], 16)
                if current == binary:
                    addresses.add(address)
                elif current == "???" and code[0] <= address < code[1]:
                    addresses.add(address - base)
    starts = [s[0] for s in symbols]
    run = set()
    for address in addresses:
        i = bisect.bisect_right(starts, address) - 1
        if i >= 0 and address < symbols[i][0] + max(symbols[i][1], 1):
            run |= symbols[i][2]
    return run


def section_patterns(name):
    """The input sections the compiler puts the function name in."""
    name = name.removesuffix(".localalias")
    if name.endswith(".cold"):
        return [f".text.unlikely.{name.removesuffix('.cold')}"]
    # Its own section, or the start-up section of main and the static constructors.
    return [f".text.{name}", f".text.startup.{name}"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build-rel"))
    parser.add_argument("--out", default=os.path.join(ROOT, "src", "app", "startup_order.ld"))
    args = parser.parse_args()
    scratch = tempfile.mkdtemp()
    try:
        prefix = os.path.join(scratch, "prefix")
        subprocess.run(["cmake", "--install", args.build, "--prefix", prefix],
                       stdout=subprocess.DEVNULL, check=True)
        veldo = os.path.realpath(os.path.join(prefix, "bin", "veldo"))
        data = os.path.join(prefix, "share", "veldo")
        here = os.path.join(scratch, "here")
        shutil.copytree(data, here)
        home = os.path.join(scratch, "home")
        os.makedirs(home)
        shutil.copy(os.path.join(data, "SETUP.DAT"), home)
        elsewhere = os.path.join(scratch, "elsewhere")
        os.makedirs(elsewhere)
        symbols = code_symbols(veldo)
        run = set()
        for n, (term, extra, where) in enumerate(STARTS):
            env = dict(os.environ, TERM=term, VELDO_HOME=home)
            env.pop("COLORTERM", None)
            profile = os.path.join(scratch, f"callgrind.{n}")
            base, code = profile_start(veldo, here if where == "here" else elsewhere, env, extra,
                                       profile)
            # callgrind_control --dump writes profile.1; the end of the process writes profile.
            run |= functions_run(profile + ".1", veldo, base, code, symbols)
    finally:
        shutil.rmtree(scratch)
    lines = ["/* SPDX-License-Identifier: GPL-3.0-or-later */",
             "/* The functions a text start runs up to its first frame, side by side ahead of the",
             "   rest of the code. Written by bench/startup_order.py. */",
             "SECTIONS", "{", "  .text.first_frame :", "  {"]
    patterns = sorted({p for name in run for p in section_patterns(name)})
    for pattern in patterns:
        lines.append(f"    *({pattern})")
    lines += ["  }", "}", "INSERT BEFORE .text;", ""]
    with open(args.out, "w") as f:
        f.write("\n".join(lines))
    print(f"{args.out}: {len(patterns)} sections")


if __name__ == "__main__":
    sys.exit(main())
