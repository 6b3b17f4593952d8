#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Start-up weight of the text profiles beside dialog's, measured in a pseudo-terminal.

For each program: the time from exec to the first complete frame, the bytes it wrote until
then (the first paint, with everything sent to set the terminal up), its resident memory once
the frame is up (and of it, the pages of its own and those of files: the program, the
libraries), and the shared objects it has mapped; and the time of `--version` alone.
Medians of several runs, the programs taking turns; then each one's first frame and resident
memory as a ratio of dialog's (and whiptail's). `veldo --printer none` is measured beside it as
the floor of a start that asks the print system nothing; --also PATH adds another veldo (an
earlier build, say) to the same run. Run by hand; it is not a test. The program as it ships is
a Release build, installed stripped (cmake --install build-rel --strip --prefix DIR, then
--veldo DIR/bin/veldo); only that build lays the code a text start runs side by side, so the
default build/veldo holds more code pages.

    bench/startup.py [--veldo PATH] [--also PATH] [--runs N] [--term TERM] [--size COLSxROWS]
"""
import argparse
import os
import pty
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import fcntl
import time

from pty_read import read_some

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def start(argv, cwd, env, cols, rows, marker, timeout=10.0):
    """Runs argv in a pty; returns (seconds to marker, bytes until marker, rss kB, objects,
    anonymous rss kB, file rss kB)."""
    t0 = time.perf_counter()
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        os.chdir(cwd)
        os.execvpe(argv[0], argv, env)
    data = b""
    seen = None
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        chunk = read_some(fd, 0.05)
        if chunk is None:
            break
        if chunk:
            data += chunk
            if seen is None and marker in data:
                seen = time.perf_counter() - t0
                size = len(data)
                break
    rss = objects = anon = files = None
    if seen is not None:
        time.sleep(0.2)  # let the frame settle, then read what the process holds
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    rss = int(line.split()[1])
                elif line.startswith("RssAnon:"):
                    anon = int(line.split()[1])
                elif line.startswith("RssFile:"):
                    files = int(line.split()[1])
        with open(f"/proc/{pid}/maps") as f:
            paths = {line.split()[-1] for line in f if ".so" in line.split()[-1]}
        objects = len(paths)
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
    os.close(fd)
    if seen is None:
        raise RuntimeError(f"{argv[0]}: no frame with {marker!r}: {data[-200:]!r}")
    return seen, size, rss, objects, anon, files


def version_time(argv, runs):
    times = []
    for _ in range(runs):
        t0 = time.perf_counter()
        subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        times.append(time.perf_counter() - t0)
    return statistics.median(times)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--veldo", default=os.path.join(ROOT, "build", "veldo"))
    parser.add_argument("--also", action="append", default=[],
                        help="another veldo to measure in the same run")
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--term", default="xterm-256color")
    parser.add_argument("--size", default="80x25")
    args = parser.parse_args()
    cols, rows = (int(v) for v in args.size.split("x"))
    env = dict(os.environ, TERM=args.term)
    env.pop("COLORTERM", None)

    work = tempfile.mkdtemp()
    try:
        for name in os.listdir(os.path.join(ROOT, "data")):
            path = os.path.join(ROOT, "data", name)
            if os.path.isfile(path):  # data/art holds the picture descriptions
                shutil.copy(path, work)
        veldo = os.path.abspath(args.veldo)
        programs = [
            ("veldo", [veldo], b"Press Any Key or CLICK", [veldo, "--version"]),
            ("no-print", [veldo, "--printer", "none"], b"Press Any Key or CLICK", None),
        ]
        for n, other in enumerate(args.also, 1):
            other = os.path.abspath(other)
            programs.append((f"also-{n}", [other], b"Press Any Key or CLICK", None))
        if shutil.which("dialog"):
            programs.append(("dialog", ["dialog", "--msgbox", "Press Any Key or CLICK", "10", "40"],
                             b"Press Any Key or CLICK", ["dialog", "--version"]))
        if shutil.which("whiptail"):
            programs.append(("whiptail", ["whiptail", "--msgbox", "Press Any Key or CLICK", "10",
                                          "40"], b"Press Any Key or CLICK", None))
        print(f"TERM={args.term}, {cols}x{rows}, {args.runs} runs interleaved: median (fastest)")
        print(f"{'program':10} {'first frame':>18} {'first paint':>12} {'resident':>10} "
              f"{'own+files':>14} {'objects':>8} {'--version':>18}")
        # The programs take turns, so that a busy machine slows them alike.
        results = {name: [] for name, *_ in programs}
        versions = {name: [] for name, *_ in programs}
        for _ in range(args.runs):
            for name, argv, marker, version in programs:
                results[name].append(start(argv, work, env, cols, rows, marker))
                if version:
                    versions[name].append(version_time(version, 1))
        for name, *_ in programs:
            r = results[name]
            times = [x[0] * 1000 for x in r]
            size = statistics.median(x[1] for x in r)
            rss = statistics.median(x[2] for x in r) / 1024
            objects = statistics.median(x[3] for x in r)
            parts = (f"{statistics.median(x[4] for x in r):.0f}+"
                     f"{statistics.median(x[5] for x in r):.0f} kB")
            v = versions[name]
            vtext = (f"{statistics.median(v) * 1000:6.1f} ({min(v) * 1000:4.1f}) ms" if v else "-")
            print(f"{name:10} {statistics.median(times):6.1f} ({min(times):4.1f}) ms "
                  f"{size:10.0f} B {rss:8.1f}MB {parts:>14} {objects:8.0f} {vtext:>18}")
        # Ratios of the medians, against each peer measured in the same run.
        for peer in ("dialog", "whiptail"):
            if peer not in results:
                continue
            peer_time = statistics.median(x[0] for x in results[peer])
            peer_rss = statistics.median(x[2] for x in results[peer])
            for name, *_ in programs:
                if name in ("dialog", "whiptail"):
                    continue
                r = results[name]
                print(f"{name} / {peer}: first frame "
                      f"{statistics.median(x[0] for x in r) / peer_time:.2f}x, resident "
                      f"{statistics.median(x[2] for x in r) / peer_rss:.2f}x")
        if "also-1" in results:
            base = statistics.median(x[0] for x in results["also-1"])
            for name in ("veldo", "no-print"):
                print(f"{name} / also-1: first frame "
                      f"{statistics.median(x[0] for x in results[name]) / base:.2f}x")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    sys.exit(main())
