#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The browser page's time to its first frame, beside a plain canvas page drawn once.

Serves the built page and a plain page (one canvas, one fill) on 127.0.0.1, opens each in
headless Chromium in turn (interleaved rounds, a fresh storage for the page on its first visit
of a round, then a second visit with the storage kept), and reads the time from the start of
the navigation to the first frame on the canvas: for the page, its first present, which is the
program's opening screen (the browser test checks that no picture comes before it);
for the plain page, its one fill. Prints the medians and their ratios, the bytes the first visit
downloads before its first frame, and when each step of the page's start (its performance marks)
is done and each of its files has come, as medians.

usage: web_first_frame.py --page DIR [--rounds N] [--chromium FILE]
"""

import argparse
import os
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import browser_test  # noqa: E402  (the DevTools client and the server)

PLAIN = """<!doctype html><html><head><meta charset="utf-8"><title>plain</title></head>
<body style="margin:0;background:#000"><canvas id="c" width="640" height="400"></canvas>
<script>
var c = document.getElementById('c').getContext('2d');
c.fillStyle = '#0000aa';
c.fillRect(0, 0, 640, 400);
window.firstFrame = performance.now();
</script></body></html>
"""

# The page keeps the time of its first present; beside it, the bytes of the files it had by then
# (the page's own and every file finished before the frame), when each of them had come (its
# response's end) and its start-up marks.
PAGE_FRAME = """new Promise(function(resolve) {
  (function check() {
    var s = window.Module && Module.veldoState ? Module.veldoState() : null;
    if (!s || !s.firstFrame) { setTimeout(check, 5); return; }
    var bytes = 0, files = {};
    performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))
        .forEach(function(e) {
          if (e.responseEnd > s.firstFrame) return;
          bytes += e.encodedBodySize;
          files[e.name.split('/').pop().split('?')[0]] = e.responseEnd;
        });
    var marks = {};
    performance.getEntriesByType('mark').forEach(function(e) {
      if (e.name.indexOf('veldo-') === 0 && e.startTime <= s.firstFrame) {
        marks[e.name.slice(6)] = e.startTime;
      }
    });
    resolve({frame: s.firstFrame, bytes: bytes, marks: marks, files: files});
  })();
})"""

PLAIN_FRAME = """new Promise(function(resolve) {
  (function check() {
    if (window.firstFrame) resolve(window.firstFrame); else setTimeout(check, 1);
  })();
})"""

def visit(dt, url, frame_expression):
    dt.call("Page.navigate", url=url)
    return dt.evaluate(frame_expression)


def in_order(visits, kind):
    """The times of kind ("marks" or "files") over the visits as medians, earliest first."""
    times = {}
    for v in visits:
        for name, at in v[kind].items():
            times.setdefault(name, []).append(at)
    return ", ".join(f"{name} {statistics.median(at):.0f}"
                     for name, at in sorted(times.items(),
                                            key=lambda kv: statistics.median(kv[1])))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--rounds", type=int, default=15)
    parser.add_argument("--chromium", default=shutil.which("chromium") or "chromium")
    args = parser.parse_args()

    site = tempfile.mkdtemp(prefix="veldo-first-frame-")
    for name in os.listdir(args.page):
        shutil.copy(os.path.join(args.page, name), site)
    with open(os.path.join(site, "plain.html"), "w") as f:
        f.write(PLAIN)
    server = browser_test.serve(site)
    base = f"http://127.0.0.1:{server.server_address[1]}/"
    first, second, plain = [], [], []
    visits = {"first": [], "second": []}
    try:
        for _ in range(args.rounds):
            profile = tempfile.mkdtemp(prefix="veldo-first-frame-chromium-")
            process, ws = browser_test.start_chromium(args.chromium, profile)
            try:
                dt = browser_test.DevTools(ws)
                dt.call("Page.enable")
                dt.call("Network.enable")
                dt.call("Network.setCacheDisabled", cacheDisabled=False)
                plain.append(visit(dt, base + "plain.html", PLAIN_FRAME))
                visits["first"].append(visit(dt, base + "index.html?profile=0", PAGE_FRAME))
                time.sleep(0.5)  # the first visit's storage is written behind the program
                visits["second"].append(visit(dt, base + "index.html?profile=0", PAGE_FRAME))
            finally:
                process.kill()
                process.wait()
                shutil.rmtree(profile, ignore_errors=True)
    finally:
        server.shutdown()
        shutil.rmtree(site, ignore_errors=True)
    first = [v["frame"] for v in visits["first"]]
    second = [v["frame"] for v in visits["second"]]
    p, f1, f2 = (statistics.median(v) for v in (plain, first, second))
    print(f"rounds: {args.rounds}")
    print(f"plain canvas page, drawn once: {p:8.1f} ms")
    print(f"VELDO, first visit:            {f1:8.1f} ms  {f1 / p:5.2f}x the plain page")
    print(f"VELDO, second visit:           {f2:8.1f} ms  {f2 / p:5.2f}x the plain page")
    bytes_ = statistics.median(v["bytes"] for v in visits["first"])
    print(f"first visit, bytes before the first frame: {bytes_:.0f}")
    # The page's steps and files, in the order they are done: when each is, as medians over the
    # rounds.
    for name, got in visits.items():
        print(f"{name} visit, steps done at (ms): {in_order(got, 'marks')}")
        print(f"{name} visit, files in at (ms): {in_order(got, 'files')}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
