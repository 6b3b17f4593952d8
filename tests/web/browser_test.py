#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The browser page in headless Chromium, driven over the DevTools protocol.

Serves the built page on 127.0.0.1, walks the program by keys and by clicks in every profile
and compares the canvas, pixel for pixel, with veldo-run's shots of the same steps. Also checks
that the tab does not wake while the program waits for input, that Q ends the program, and the
documents by the user's keys: a health record typed and saved with F1 is in the browser's storage,
opens again with its line after a reload, is listed and downloadable, prints with F2 as a text
download, and is gone after F4 and Y. And the first contact: a plain headless screenshot of the
page shows the opening screen, from 1280 px on the side panel stands beside the screen, and the
page opened as a file says how to serve it. Then the page on a phone, upright and on its side, by
touch alone: the layout, the key strip, the advisor, the names list held, a health record typed on
the phone's keyboard and saved with the strip's F1, the page again with the network cut (a breed
page with its picture, the record), the record downloaded and loaded back, and the installability
of the page. And a breed page opened before the pictures have come waits for its picture. Python's
standard library only.

usage: browser_test.py --page DIR --veldo-run FILE --data DIR [--chromium FILE] [--keep DIR]
"""

import argparse
import base64
import functools
import http.server
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
import zlib

# --- A minimal WebSocket client (RFC 6455), enough for the DevTools protocol --------------------


class WebSocket:
    def __init__(self, url):
        assert url.startswith("ws://")
        host_port, path = url[5:].split("/", 1)
        host, port = host_port.split(":")
        self.sock = socket.create_connection((host, int(port)), timeout=60)
        key = base64.b64encode(os.urandom(16)).decode()
        request = (f"GET /{path} HTTP/1.1\r\nHost: {host_port}\r\nUpgrade: websocket\r\n"
                   f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                   "Sec-WebSocket-Version: 13\r\n\r\n")
        self.sock.sendall(request.encode())
        response = b""
        while b"\r\n\r\n" not in response:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise RuntimeError("the DevTools socket closed during the handshake")
            response += chunk
        head, self.buffer = response.split(b"\r\n\r\n", 1)
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise RuntimeError("the DevTools socket refused the upgrade: " + head.decode())

    def send(self, text):
        payload = text.encode()
        header = bytearray([0x81])
        n = len(payload)
        if n < 126:
            header.append(0x80 | n)
        elif n < 65536:
            header += bytes([0x80 | 126]) + struct.pack(">H", n)
        else:
            header += bytes([0x80 | 127]) + struct.pack(">Q", n)
        mask = os.urandom(4)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.sock.sendall(bytes(header) + mask + masked)

    def _read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(1 << 20)
            if not chunk:
                raise RuntimeError("the DevTools socket closed")
            self.buffer += chunk
        data, self.buffer = self.buffer[:n], self.buffer[n:]
        return data

    def receive(self):
        message = b""
        while True:
            b0, b1 = self._read(2)
            n = b1 & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._read(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._read(8))[0]
            mask = self._read(4) if b1 & 0x80 else None
            data = self._read(n)
            if mask:
                data = bytes(b ^ mask[i % 4] for i, b in enumerate(data))
            opcode = b0 & 0x0F
            if opcode == 0x9:  # ping
                continue
            if opcode == 0x8:
                raise RuntimeError("the DevTools socket closed")
            message += data
            if b0 & 0x80:
                return message.decode()


class DevTools:
    def __init__(self, url):
        self.ws = WebSocket(url)
        self.next_id = 0
        self.errors = []

    def call(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.receive())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})
            self._event(message)

    def _event(self, message):
        method = message.get("method")
        params = message.get("params", {})
        if method == "Runtime.exceptionThrown":
            self.errors.append(params["exceptionDetails"].get("text", "exception") + " " +
                               json.dumps(params["exceptionDetails"].get("exception", {})
                                          .get("description", "")))
        elif (method == "Runtime.consoleAPICalled" and
              params.get("type") in ("error", "warning")):
            self.errors.append(" ".join(str(a.get("value", a.get("description", "")))
                                        for a in params.get("args", [])))

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")


# --- PNG reading (the shots of veldo-run: 8-bit RGB, any filter) -----------------------------


def read_png(path):
    """An 8-bit RGB or RGBA picture as width, height and its RGB bytes."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, width, height, bpp = 8, b"", 0, 0, 3
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), "an 8-bit RGB or RGBA picture"
            bpp = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        filt = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if filt == 1:
                line[i] = (line[i] + a) & 0xFF
            elif filt == 2:
                line[i] = (line[i] + b) & 0xFF
            elif filt == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif filt == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 0xFF
        rows.append(bytes(line) if bpp == 3 else
                    b"".join(bytes(line[i:i + 3]) for i in range(0, stride, 4)))
        prev = line
    return width, height, b"".join(rows)


def write_png(path, width, height, rgb):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    raw = b"".join(b"\0" + rgb[y * width * 3:(y + 1) * width * 3] for y in range(height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2,
                                                                  0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


# --- The page, the browser and the program's own runner --------------------------------------


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".data": "application/octet-stream"}
    # The pictures are served once this is set: a test holds them back by clearing it.
    pictures = threading.Event()
    pictures.set()

    def do_GET(self):
        if self.path.split("?")[0].endswith("/pictures.data"):
            self.pictures.wait(60)
        super().do_GET()

    def log_message(self, *args):
        pass


def serve(directory):
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(QuietHandler, directory=directory))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def start_chromium(binary, profile_dir, no_sandbox=False):
    args = [binary, "--headless=new", "--disable-gpu", "--no-first-run",
            "--no-default-browser-check", "--disable-extensions", "--mute-audio",
            "--remote-debugging-port=0", f"--user-data-dir={profile_dir}",
            "--window-size=1400,1000", "about:blank"]
    # Root, and some containers, cannot run Chromium's sandbox.
    if no_sandbox or os.geteuid() == 0:
        args.insert(1, "--no-sandbox")
    process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    port_file = os.path.join(profile_dir, "DevToolsActivePort")
    deadline = time.time() + 30
    while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
        if time.time() > deadline or process.poll() is not None:
            process.kill()
            process.wait()
            if not no_sandbox and os.geteuid() != 0:
                return start_chromium(binary, profile_dir, True)
            raise RuntimeError("Chromium did not open its DevTools port")
        time.sleep(0.1)
    port = int(open(port_file).read().split()[0])
    for _ in range(50):
        try:
            targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list"))
            pages = [t for t in targets if t.get("type") == "page"]
            if pages:
                return process, pages[0]["webSocketDebuggerUrl"]
        except OSError:
            pass
        time.sleep(0.1)
    process.kill()
    raise RuntimeError("Chromium shows no page")


def veldo_run(binary, data, profile, mouse, steps, shot):
    work = tempfile.mkdtemp(prefix="veldo-web-ref-")
    try:
        for name in os.listdir(data):
            if os.path.isfile(os.path.join(data, name)):
                shutil.copy(os.path.join(data, name), work)
        args = [binary, "--dir", work, "--profile", str(profile)]
        if mouse:
            args.append("--mouse")
        subprocess.run(args + steps + ["shot:" + shot], check=True, stdout=subprocess.DEVNULL,
                       timeout=60)
    finally:
        shutil.rmtree(work)
    return read_png(shot)


# --- Driving the page --------------------------------------------------------------------------

# Key steps in veldo-run's words and the browser's key events for them.
KEYS = {
    "ENTER": ("Enter", "Enter", 13, "\r"),
    "ESC": ("Escape", "Escape", 27, ""),
    "UP": ("ArrowUp", "ArrowUp", 38, ""),
    "DOWN": ("ArrowDown", "ArrowDown", 40, ""),
    "LEFT": ("ArrowLeft", "ArrowLeft", 37, ""),
    "RIGHT": ("ArrowRight", "ArrowRight", 39, ""),
    "HOME": ("Home", "Home", 36, ""),
    "END": ("End", "End", 35, ""),
    "PGDN": ("PageDown", "PageDown", 34, ""),
    "DEL": ("Delete", "Delete", 46, ""),
    "F1": ("F1", "F1", 112, ""),
    "F2": ("F2", "F2", 113, ""),
    "F4": ("F4", "F4", 115, ""),
}


class Page:
    def __init__(self, devtools, url):
        self.dt = devtools
        self.url = url

    def state(self):
        return self.dt.evaluate("window.Module && Module.veldoState ? Module.veldoState() : null")

    def settle(self, timeout=20):
        """Waits until the program waits for input with everything shown."""
        deadline = time.time() + timeout
        last = None
        while time.time() < deadline:
            s = self.state()
            if s and s["idle"]:
                if last is not None and last["frames"] == s["frames"]:
                    return s
                last = s
            else:
                last = None
            time.sleep(0.03)
        raise RuntimeError(f"the page did not settle: {self.state()}; errors: {self.dt.errors}")

    def open(self, query):
        self.dt.call("Page.navigate", url=self.url + "?" + query)
        state = self.settle()
        # The browser reports mouse positions in whole CSS pixels: at two pixels a unit across,
        # and with the canvas at the page's corner, a click at a unit's centre lands in it.
        self.dt.evaluate("Object.assign(Module.canvas.style, {position: 'fixed', left: '0px', "
                         "top: '0px', width: '1280px', height: '960px', outline: 'none'})")
        return state

    def key(self, word):
        if word.startswith("type:"):
            for ch in word[5:]:
                self.dt.call("Input.dispatchKeyEvent", type="keyDown", key=ch, text=ch)
                self.dt.call("Input.dispatchKeyEvent", type="keyUp", key=ch)
            return
        key, code, vk, text = KEYS[word]
        self.dt.call("Input.dispatchKeyEvent", type="rawKeyDown" if not text else "keyDown",
                     key=key, code=code, windowsVirtualKeyCode=vk, text=text)
        self.dt.call("Input.dispatchKeyEvent", type="keyUp", key=key, code=code,
                     windowsVirtualKeyCode=vk)

    def click(self, button, x, y, units_w, units_h):
        """A click at driver position x, y, through the canvas' place on the page."""
        r = self.dt.evaluate("(function(){var r=Module.canvas.getBoundingClientRect();"
                             "return [r.left,r.top,r.width,r.height];})()")
        px = r[0] + (x + 0.5) * r[2] / units_w
        py = r[1] + (y + 0.5) * r[3] / units_h
        self.dt.call("Input.dispatchMouseEvent", type="mouseMoved", x=px, y=py)
        self.dt.call("Input.dispatchMouseEvent", type="mousePressed", x=px, y=py, button=button,
                     clickCount=1, buttons=1 if button == "left" else 2)
        self.dt.call("Input.dispatchMouseEvent", type="mouseReleased", x=px, y=py,
                     button=button, clickCount=1)

    def step(self, word, profile):
        if word.startswith("click:") or word.startswith("cell:"):
            verb, button, where = word.split(":")
            x, y = (int(v) for v in where.split(","))
            if verb == "cell":  # row, column of a text cell, as veldo-run takes them
                x, y = (y - 1) * 8, (x - 1) * 8
            # Driver units: 640 x 200 in text mode, the display's pixels in graphics.
            height = 200 if profile <= 0 else self.height()
            self.click(button, x, y, 640, height)
        else:
            self.key(word)
        self.settle()

    def height(self):
        return self.state()["height"]

    def canvas(self):
        w, h, data = self.dt.evaluate(
            "(function(){var c=Module.canvas;"
            "var d=c.getContext('2d').getImageData(0,0,c.width,c.height).data;var s='';"
            "for(var i=0;i<d.length;i+=4){s+=String.fromCharCode(d[i],d[i+1],d[i+2]);}"
            "return [c.width,c.height,btoa(s)];})()")
        return w, h, base64.b64decode(data)


def compare(name, got, want, keep):
    gw, gh, grgb = got
    ww, wh, wrgb = want
    if (gw, gh) != (ww, wh):
        return f"{name}: the canvas is {gw}x{gh}, the shot {ww}x{wh}"
    if grgb != wrgb:
        differing = sum(1 for i in range(0, len(grgb), 3) if grgb[i:i + 3] != wrgb[i:i + 3])
        if keep:
            write_png(os.path.join(keep, name + ".canvas.png"), gw, gh, grgb)
        return f"{name}: {differing} of {gw * gh} pixels differ from veldo-run's shot"
    return None


# The walks: the opening screen, the main menu, the advisor to its results, the breeds menu and
# a breed of a group by keys in every profile; the same by clicks in the graphics profiles and in
# colour text with the mouse asked for. The breed in a group is as far as this build goes.
WALK_KEYS = [
    ("opening", []),
    ("main-menu", ["ENTER"]),
    ("advisor", ["DOWN", "ENTER", "ENTER"]),
    ("results", ["ENTER", "END"]),
    ("results-more", ["type:M"]),
    ("breeds", ["ESC", "ESC", "DOWN", "DOWN", "ENTER"]),
    ("breed", ["ENTER", "DOWN", "ENTER"]),
]
WALK_CLICKS = [
    ("main-menu", ["click:left:320,300"]),
    # The introduction is left by a click inside the menu's area, where the pointer is still
    # confined.
    ("advisor", ["click:left:300,145", "click:right:300,145", "click:left:320,200"]),
    ("results", ["click:left:40,150", "click:right:40,150", "click:left:559,272",
                 "click:right:559,272"]),
    ("result-picked", ["click:left:300,150", "click:right:300,150"]),
]
WALK_CELLS = [
    ("main-menu", ["cell:left:24,10"]),
    ("advisor", ["cell:left:11,35", "cell:right:11,35", "ENTER"]),
    ("answer", ["cell:left:11,5", "cell:right:11,5"]),
]


IDB_KEYS = """new Promise(function(resolve, reject) {
  var open = indexedDB.open('/veldo');
  open.onerror = function() { reject('no database'); };
  open.onsuccess = function() {
    var keys = open.result.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA')
        .getAllKeys();
    keys.onsuccess = function() { resolve(keys.result); };
  };
})"""

# A health record for Rex, opened by keys from the opening screen: the main menu's documents
# item, the health record, the dog's name, and Y to the question about the file.
OPEN_RECORD = ["ENTER"] + ["DOWN"] * 5 + ["ENTER"] + ["DOWN"] * 2 + ["ENTER", "type:rex", "ENTER",
                                                                     "type:Y"]
RECORD_LINE = "type:3/4/2021"

STORED_FILE = """new Promise(function(resolve, reject) {
  var open = indexedDB.open('/veldo');
  open.onerror = function() { reject('no database'); };
  open.onsuccess = function() {
    var get = open.result.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA')
        .get(%s);
    get.onsuccess = function() {
      var entry = get.result;
      if (!entry || !entry.contents) { resolve(null); return; }
      var bytes = new Uint8Array(entry.contents), s = '';
      for (var i = 0; i < bytes.length; i++) s += String.fromCharCode(bytes[i]);
      resolve(btoa(s));
    };
  };
})"""

SAVED = """new Promise(function(resolve) {
  (function check() {
    var s = Module.veldoState();
    if (!s.saving) resolve(s.saves); else setTimeout(check, 20);
  })();
})"""

def wait_for_file(path, seconds=10):
    deadline = time.time() + seconds
    while not os.path.exists(path) and time.time() < deadline:
        time.sleep(0.1)
    time.sleep(0.2)  # the download may still be written
    return open(path, "rb").read() if os.path.exists(path) else None


def stored_file(dt, name):
    """The bytes of a file in the browser's storage, or None."""
    data = dt.evaluate(STORED_FILE % json.dumps("/veldo/" + name))
    return None if data is None else base64.b64decode(data)


def report(problems, passed):
    """Prints the problems of a check, or what it found sound; gives the problems back."""
    for p in problems:
        print("     " + p, flush=True)
    print(("ok   " + passed) if not problems else "FAIL " + passed.split(":")[0], flush=True)
    return problems


def check_storage(dt, page, url, veldo_run_binary, data, shots, keep):
    """The documents by the user's path: a health record typed and saved with F1 survives a
    reload and opens again with its line; F4 and Y delete it from the storage; a printout and a
    saved document download from the side panel."""
    problems = []
    page.open("profile=0&mouse=0")
    keys = dt.evaluate(IDB_KEYS)
    if "/veldo/SETUP.DAT" not in keys or "/veldo/BRNAMES.DAT" in keys:
        problems.append(f"the browser's storage should hold the setting and no shipped file: "
                        f"{keys[:5]}")
    for word in OPEN_RECORD + [RECORD_LINE, "F1"]:
        page.step(word, 0)
    dt.evaluate(SAVED)
    stored = stored_file(dt, "REX.HEA")
    if stored is None or b"3/4/2021" not in stored:
        problems.append(f"F1 did not put the record in the browser's storage: {stored!r}")
    if any(k.endswith(".TMP") for k in dt.evaluate(IDB_KEYS)):
        problems.append("the save left its temporary file in the storage")

    # A reload, and the same record opened again: the screen is the one veldo-run shows after
    # saving, leaving to the documents menu (its highlight back on the first item) and
    # opening the record again in one run.
    page.open("profile=0&mouse=0")
    for word in OPEN_RECORD:
        page.step(word, 0)
    want = veldo_run(veldo_run_binary, data, 0, False,
                     OPEN_RECORD + [RECORD_LINE, "F1", "ESC"] + OPEN_RECORD[7:],
                     os.path.join(shots, "reopened.png"))
    problem = compare("reopened-record", page.canvas(), want, keep)
    if problem:
        problems.append("after a reload the saved record does not open with its line: " + problem)

    downloads = tempfile.mkdtemp(prefix="veldo-web-downloads-")
    try:
        dt.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=downloads)
        page.step("F2", 0)
        content = wait_for_file(os.path.join(downloads, "REX.HEA.txt"))
        printouts = dt.evaluate("Array.from(document.querySelectorAll('#printouts a'))"
                                ".map(function(a) { return a.textContent; })")
        if printouts != ["REX.HEA.txt"] or not content or b"3/4/2021" not in content:
            problems.append(f"F2's printout is listed as {printouts} and downloads as {content!r}")
        listed = dt.evaluate("Array.from(document.querySelectorAll('#documents button'))"
                             ".map(function(b) { return b.textContent; })")
        if listed != ["REX.HEA"]:
            problems.append(f"after a reload the page lists {listed} as documents, not REX.HEA")
        else:
            dt.evaluate("document.querySelector('#documents button').click()")
            content = wait_for_file(os.path.join(downloads, "REX.HEA"))
            if content != stored:
                problems.append(f"the downloaded REX.HEA holds {content!r}, not {stored!r}")
    finally:
        shutil.rmtree(downloads, ignore_errors=True)

    # F4 and Y delete the open record; after a reload it is gone from the storage and the list.
    for word in ["F4", "type:Y"]:
        page.step(word, 0)
    dt.evaluate(SAVED)
    page.open("profile=0&mouse=0")
    listed = dt.evaluate("Array.from(document.querySelectorAll('#documents button'))"
                         ".map(function(b) { return b.textContent; })")
    if "/veldo/REX.HEA" in dt.evaluate(IDB_KEYS) or listed:
        problems.append(f"F4 and Y left the record in the storage (listed: {listed})")
    return report(problems, "storage: a record saved by F1, kept across a reload and opened "
                  "again, downloaded, printed by F2 and deleted by F4")


PUT_STORED_FILE = """new Promise(function(resolve, reject) {
  var open = indexedDB.open('/veldo');
  open.onerror = function() { reject('no database'); };
  open.onsuccess = function() {
    var t = open.result.transaction(['FILE_DATA'], 'readwrite');
    t.objectStore('FILE_DATA').put({timestamp: new Date(), mode: 33206,
                                    contents: new TextEncoder().encode(%s)}, %s);
    t.oncomplete = function() { resolve(true); };
    t.onerror = function() { reject('not stored'); };
  };
})"""


def check_bad_setting(dt, page, veldo_run_binary, data, shots):
    """A stored SETUP.DAT that does not parse (as a damaged storage might hold) gives way to
    the shipped one: the page starts, says so in one line, and stores the shipped setting. A
    stored copy of a shipped file, as earlier versions kept, is dropped for the shipped one."""
    problems = []
    page.open("profile=0&mouse=0")
    dt.evaluate(PUT_STORED_FILE % (json.dumps("not a setting\r\n"), json.dumps("/veldo/SETUP.DAT")))
    # The setting is also kept beside the stored copy, for the start: damaged there too.
    dt.evaluate("localStorage.setItem('veldo-setup', %s)" % json.dumps("not a setting\r\n"))
    # A copy of a shipped file, as earlier versions of the page stored them, damaged too: the
    # page reads the shipped file and drops the copy.
    dt.evaluate(PUT_STORED_FILE % (json.dumps("\"X\"\r\n"), json.dumps("/veldo/BRNAMES.DAT")))
    page.open("profile=0&mouse=0")
    notice = dt.evaluate("document.getElementById('notice').textContent")
    if "shipped" not in notice:
        problems.append(f"the page says {notice!r} about a damaged setting")
    dt.errors = [e for e in dt.errors if "stored setting" not in e]
    breeds = ["ENTER", "DOWN", "DOWN", "ENTER"]
    for word in breeds:
        page.step(word, 0)
    want = veldo_run(veldo_run_binary, data, 0, False, breeds, os.path.join(shots, "setting.png"))
    problem = compare("damaged-setting", page.canvas(), want, None)
    if problem:
        problems.append("with a damaged setting the page does not start: " + problem)
    dt.evaluate(SAVED)
    if "/veldo/BRNAMES.DAT" in dt.evaluate(IDB_KEYS):
        problems.append("a stored copy of a shipped file was kept")
    stored = stored_file(dt, "SETUP.DAT")
    with open(os.path.join(data, "SETUP.DAT"), "rb") as f:
        shipped = f.read()
    if stored != shipped:
        problems.append(f"the stored setting is {stored!r}, not the shipped one")
    kept = dt.evaluate("localStorage.getItem('veldo-setup')")
    if kept is None or kept.encode("latin-1") != shipped:
        problems.append(f"the setting kept for the start is {kept!r}, not the shipped one")
    for p in problems:
        print("     " + p, flush=True)
    print("ok   a damaged stored setting and an old copy of a shipped file give way to the shipped ones" if not problems
          else "FAIL damaged setting", flush=True)
    return problems


def check_setting_refused(dt, page):
    """When the browser refuses to keep the setting beside the stored copy (its room full, say)
    as a record is saved, no older copy stays there to win over the stored setting at the next
    start."""
    problems = []
    page.open("profile=0&mouse=0")
    if dt.evaluate("localStorage.getItem('veldo-setup')") is None:
        problems.append("no setting was kept beside the stored copy to begin with")
    dt.evaluate("(function() {"
                "  var set = Storage.prototype.setItem;"
                "  Storage.prototype.setItem = function(key, value) {"
                "    if (key === 'veldo-setup') throw new DOMException('full', 'QuotaExceededError');"
                "    return set.call(this, key, value);"
                "  };"
                "})()")
    for word in OPEN_RECORD + [RECORD_LINE, "F1"]:
        page.step(word, 0)
    dt.evaluate(SAVED)
    if stored_file(dt, "REX.HEA") is None:
        problems.append("F1 did not store the record")
    kept = dt.evaluate("localStorage.getItem('veldo-setup')")
    if kept is not None:
        problems.append(f"a refused setting left the older one kept: {kept!r}")
    # The record goes again, so that the checks after this one start without it.
    for word in ["F4", "type:Y"]:
        page.step(word, 0)
    dt.evaluate(SAVED)
    page.open("profile=0&mouse=0")
    return report(problems, "a setting the browser refuses to keep leaves no older one to win at "
                  "the next start")


def check_picture_on_its_way(dt, page, veldo_run_binary, data, shots, keep):
    """The pictures come after the first frame: a breed page opened before they are in waits
    for them and shows its picture as veldo-run does."""
    problems = []
    dt.call("Network.enable")
    dt.call("Network.setBypassServiceWorker", bypass=True)
    dt.call("Network.setCacheDisabled", cacheDisabled=True)
    QuietHandler.pictures.clear()
    try:
        page.open("profile=2&mouse=1")
        words = [w for _, group in WALK_CLICKS for w in group]
        for word in words[:-1]:
            page.step(word, 2)
        state = page.state()
        if state["pictures"] or state["filesWaited"]:
            problems.append(f"the pictures were in, or waited for, before the breed page: {state}")
        # The last click opens the breed page, which waits for its picture.
        verb, button, where = words[-1].split(":")
        x, y = (int(v) for v in where.split(","))
        page.click(button, x, y, 640, page.height())
        deadline = time.time() + 20
        while time.time() < deadline and not page.state()["waitingForFiles"]:
            time.sleep(0.03)
        if not page.state()["waitingForFiles"]:
            problems.append(f"the breed page does not wait for the pictures: {page.state()}")
    finally:
        QuietHandler.pictures.set()
        dt.call("Network.setCacheDisabled", cacheDisabled=False)
        dt.call("Network.setBypassServiceWorker", bypass=False)
    page.settle()
    want = veldo_run(veldo_run_binary, data, 2, True, words, os.path.join(shots, "waited.png"))
    problem = compare("picture-waited", page.canvas(), want, keep)
    if problem:
        problems.append("the breed page opened before the pictures came differs: " + problem)
    return report(problems, "a breed page opened before the pictures came waits for its picture")


def check_early_key(dt, page, veldo_run_binary, data, shots, keep):
    """A key pressed on the page before the program listens (the screen takes the focus only once
    its first picture is up) is the program's first key, and the screen has the focus then."""
    problems = []
    early = dt.call("Page.addScriptToEvaluateOnNewDocument", source=(
        "document.addEventListener('DOMContentLoaded', function() {"
        "  window.keyBeforeProgram = !(window.Module && Module.veldoState);"
        "  document.body.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', bubbles: true,"
        "                                                          cancelable: true}));"
        "});"))["identifier"]
    try:
        dt.call("Page.navigate", url=page.url + "?profile=2")
        page.settle()
        page.settle()
    finally:
        dt.call("Page.removeScriptToEvaluateOnNewDocument", identifier=early)
    before, focused = dt.evaluate("[window.keyBeforeProgram, document.activeElement.id]")
    want = veldo_run(veldo_run_binary, data, 2, True, ["ENTER"],
                     os.path.join(shots, "early-key.png"))
    problem = compare("early-key", page.canvas(), want, keep)
    if not before:
        problems.append("the early key was pressed only after the program had started")
    if problem:
        problems.append("a key pressed before the program listened is lost: " + problem)
    if focused != "screen":
        problems.append(f"once the page is up the focus is on {focused!r}, not on the screen")
    return report(problems, "a key pressed before the program listens is its first key, and the "
                  "screen has the focus once the page is up")


def check_data_missing(dt, served, url):
    """A page whose data files cannot be had says so and that VELDO has stopped, and offers a new
    start, rather than waiting for ever."""
    problems = []
    # A copy of the page beside the served one, without its data files.
    missing = os.path.join(served, "nodata")
    os.makedirs(missing, exist_ok=True)
    for name in os.listdir(served):
        if os.path.isfile(os.path.join(served, name)) and name != "index.data":
            shutil.copy(os.path.join(served, name), missing)
    dt.call("Page.navigate", url=url.rsplit("/", 1)[0] + "/nodata/index.html?profile=0")
    deadline = time.time() + 20
    status = notice = ended = ""
    while time.time() < deadline and status != "VELDO has stopped.":
        # (Asked while the page may still be arriving: a part not there yet reads as empty.)
        status, notice, ended = dt.evaluate(
            "(function() {"
            "  var text = function(id) {"
            "    var e = document.getElementById(id); return e ? e.textContent : ''; };"
            "  var e = document.getElementById('ended');"
            "  return [text('status'), text('notice'), e ? getComputedStyle(e).display : ''];"
            "})()")
        time.sleep(0.05)
    if status != "VELDO has stopped.":
        problems.append(f"without its data files the page says {status!r}")
    if "could not load its data files" not in notice:
        problems.append(f"without its data files the page's notice is {notice!r}")
    if ended in ("none", ""):
        problems.append("without its data files the page offers no new start")
    dt.errors = [e for e in dt.errors if "index.data" not in e and "data files" not in e]
    return report(problems, "a page whose data files cannot be had says so and offers a new "
                  "start")


def chromium_args(binary):
    args = [binary, "--headless=new", "--disable-gpu", "--no-first-run",
            "--no-default-browser-check", "--disable-extensions", "--mute-audio"]
    if os.geteuid() == 0:
        args.append("--no-sandbox")
    return args


def beside(dt, width, height, scroll_bar=True):
    """At a window of width x height: whether the side panel stands beside the screen, and both
    places. The page is given the room that a desktop browser's scroll bar takes, unless told
    not to (headless Chromium's take none)."""
    dt.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
            deviceScaleFactor=1, mobile=False)
    dt.evaluate("document.body.style.marginRight = '%s'" % ("17px" if scroll_bar else ""))
    time.sleep(0.2)
    screen, aside = dt.evaluate(
        "[document.getElementById('screen'), document.querySelector('aside')].map(function(e) {"
        "var r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; })")
    return aside[0] >= screen[2] and aside[1] < screen[3], screen, aside


def check_first_contact(dt, page, args, url, shots, keep):
    """The page as someone meets it first: a headless screenshot of it, as a preview or a check
    takes one, shows the opening screen; from 1280 px on the side panel stands beside the
    screen; opened as a file, the page says in one line how to serve it."""
    problems = []
    # The opening screen in a plain screenshot of the page.
    width, height = 1280, 800
    shot = os.path.join(shots, "screenshot.png")
    profile_dir = tempfile.mkdtemp(prefix="veldo-web-screenshot-")
    try:
        subprocess.run(chromium_args(args.chromium) + [
            f"--user-data-dir={profile_dir}", f"--window-size={width},{height}",
            "--virtual-time-budget=5000", f"--screenshot={shot}", url],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120, check=True)
    finally:
        shutil.rmtree(profile_dir, ignore_errors=True)
    sw, sh, srgb = read_png(shot)
    dt.call("Page.navigate", url=url + "?profile=2")
    page.settle()
    fits, screen, aside = beside(dt, width, height, scroll_bar=False)
    want_w, want_h, want = veldo_run(args.veldo_run, args.data, 2, True, [],
                                     os.path.join(shots, "opening.png"))
    # The canvas' place in the page, and each of its sampled pixels against the program's own
    # shot of the opening screen (the page scales it up by nearest neighbours).
    left, top, right, bottom = (int(round(v)) for v in screen)
    samples = wrong = 0
    for y in range(top + 4, min(bottom, sh) - 4, 3):
        for x in range(left + 4, min(right, sw) - 4, 3):
            sx = (x - left + 0.5) * want_w / (right - left)
            sy = (y - top + 0.5) * want_h / (bottom - top)
            i, j = (y * sw + x) * 3, (int(sy) * want_w + int(sx)) * 3
            samples += 1
            if srgb[i:i + 3] != want[j:j + 3]:
                wrong += 1
    if samples == 0 or wrong > samples * 0.03:
        if keep:
            shutil.copy(shot, os.path.join(keep, "screenshot.png"))
        problems.append(f"a headless screenshot of the page does not show the opening screen: "
                        f"{wrong} of {samples} sampled pixels differ")
    # The side panel beside the screen, at the widths of today's screens.
    for w, h in ((1280, 720), (1280, 1024), (1920, 1080)):
        fits, screen, aside = beside(dt, w, h)
        if not fits:
            problems.append(f"at {w} x {h} the side panel {aside} is not beside the screen {screen}")
    dt.call("Emulation.setDeviceMetricsOverride", width=1400, height=1000,
            deviceScaleFactor=1, mobile=False)
    # ./scripts/web --serve: the page on the loopback address, at the address it prints.
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "web")
    server = subprocess.Popen(["bash", script, "--serve", args.page], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True)
    try:
        line = server.stdout.readline()
        address = line.split(" at ")[1].split()[0] if " at http://127.0.0.1:" in line else ""
        body = urllib.request.urlopen(address + "index.html", timeout=10).read() if address else b""
        if b"<canvas id=\"screen\"" not in body:
            problems.append(f"./scripts/web --serve said {line.strip()!r} and served {body[:80]!r}")
    finally:
        server.terminate()
        server.wait(timeout=10)
    # Opened as a file: one line on how to serve the page, whatever the failed load reports.
    errors = len(dt.errors)
    dt.call("Page.navigate", url="file://" + os.path.abspath(os.path.join(args.page,
                                                                          "index.html")))
    time.sleep(2)
    notice = dt.evaluate("(function(){var n = document.getElementById('unserved');"
                         "return [!n || n.hidden, n ? n.textContent : '', "
                         "document.getElementById('status').textContent];})()")
    del dt.errors[errors:]
    if notice[0] or "./scripts/web --serve" not in notice[1] or "\n" in notice[1].strip():
        problems.append(f"opened as a file the page says {notice[1]!r}")
    if "stopped" in notice[2]:
        problems.append(f"opened as a file the page's status says {notice[2]!r}")
    return report(problems, "first contact: a headless screenshot shows the opening screen, the "
                  "panel stands beside the screen from 1280 px, a file: page says how to serve it")


# --- The page on a phone ------------------------------------------------------------------------

PHONE_PORTRAIT = (412, 915)
PHONE_LANDSCAPE = (915, 412)
STRIP_KEYS = 16

# Elements wider than the window or scrolling sideways, strip keys smaller than 44 x 44, and
# where the screen and the strip are.
LAYOUT = """(function() {
  var width = document.documentElement.clientWidth, wide = [];
  if (document.documentElement.scrollWidth > width) wide.push('the page');
  Array.prototype.forEach.call(document.querySelectorAll('body *'), function(e) {
    var r = e.getBoundingClientRect();
    if ((r.width === 0 && r.height === 0) || e.id === 'typing') return;
    if (r.right > width + 0.5 || r.left < -0.5) wide.push(e.tagName + '#' + e.id + ' at ' +
                                                        r.left + '..' + r.right);
    if (e.scrollWidth > e.clientWidth + 1 &&
        ['auto', 'scroll'].indexOf(getComputedStyle(e).overflowX) >= 0) wide.push(e.tagName);
  });
  var small = Array.prototype.filter.call(document.querySelectorAll('#keys button'), function(b) {
    var r = b.getBoundingClientRect();
    return r.width < 44 || r.height < 44;
  }).map(function(b) { return b.dataset.key; });
  var rect = function(e) { var r = e.getBoundingClientRect();
                           return [r.left, r.top, r.width, r.height]; };
  return {wide: wide, small: small, keys: document.querySelectorAll('#keys button').length,
          canvas: rect(Module.canvas), strip: rect(document.getElementById('keys'))};
})()"""

SERVICE_WORKER_READY = """Promise.race([
  navigator.serviceWorker.ready.then(function() {
    return caches.keys().then(function(names) {
      return names.filter(function(n) { return n.indexOf('veldo-') === 0; });
    });
  }),
  new Promise(function(resolve) { setTimeout(function() { resolve(null); }, 20000); })
])"""

DOCUMENTS_LISTED = ("Array.from(document.querySelectorAll('#documents button'))"
                    ".map(function(b) { return b.textContent; })")


class Phone:
    """Touches on the page: taps, double taps and holds on the screen at driver positions (in
    the VGA profile's 640 x 350 menus), taps on the keys of the strip, and the phone's
    keyboard."""

    def __init__(self, dt, page):
        self.dt = dt
        self.page = page

    def metrics(self, size):
        self.dt.call("Emulation.setDeviceMetricsOverride", width=size[0], height=size[1],
                     deviceScaleFactor=2, mobile=True)
        self.dt.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def open(self):
        self.dt.call("Page.navigate", url=self.page.url)
        return self.page.settle()

    def point(self, x, y):
        r = self.dt.evaluate("(function(){var r=Module.canvas.getBoundingClientRect();"
                             "return [r.left,r.top,r.width,r.height];})()")
        return r[0] + (x + 0.5) * r[2] / 640, r[1] + (y + 0.5) * r[3] / self.page.height()

    def touch(self, px, py, hold=0.0):
        self.dt.call("Input.dispatchTouchEvent", type="touchStart",
                     touchPoints=[{"x": px, "y": py}])
        if hold:
            time.sleep(hold)
        self.dt.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def tap(self, x, y):
        self.touch(*self.point(x, y))
        self.page.settle()

    def double_tap(self, x, y):
        px, py = self.point(x, y)
        self.touch(px, py)
        self.touch(px, py)
        self.page.settle()

    def hold(self, x, y, seconds):
        self.touch(*self.point(x, y), hold=seconds)
        self.page.settle()

    def key(self, name):
        r = self.dt.evaluate("(function(){var r=document.querySelector("
                             "'#keys button[data-key=\"%s\"]').getBoundingClientRect();"
                             "return [r.left+r.width/2,r.top+r.height/2];})()" % name)
        self.touch(*r)
        self.page.settle()

    def type(self, text):
        """Text on the phone's keyboard: the strip's keyboard key, then the text inserted."""
        self.key("typing")
        self.dt.call("Input.insertText", text=text)
        self.page.settle()


def check_layout(dt, label, keep):
    problems = []
    layout = dt.evaluate(LAYOUT)
    if layout["wide"]:
        problems.append(f"{label}: wider than the window: {layout['wide'][:5]}")
    if layout["small"] or layout["keys"] != STRIP_KEYS:
        problems.append(f"{label}: {layout['keys']} strip keys, smaller than 44 x 44: "
                        f"{layout['small']}")
    c, k = layout["canvas"], layout["strip"]
    if abs(c[2] * 3 - c[3] * 4) > 4:
        problems.append(f"{label}: the screen is {c[2]} x {c[3]}, not 4:3")
    if label == "portrait" and (k[1] < c[1] + c[3] - 1 or c[2] < PHONE_PORTRAIT[0] - 1):
        problems.append(f"{label}: the screen {c} should take the width, the strip {k} below it")
    if label == "landscape" and (k[0] < c[0] + c[2] - 1 or c[3] < PHONE_LANDSCAPE[1] - 1):
        problems.append(f"{label}: the screen {c} should take the height, the strip {k} beside it")
    if keep:
        shot = dt.call("Page.captureScreenshot", format="png")["data"]
        with open(os.path.join(keep, f"phone-{label}.png"), "wb") as f:
            f.write(base64.b64decode(shot))
    return problems


CACHES = """caches.keys().then(function(names) {
  return names.filter(function(n) { return n.indexOf('veldo-') === 0; });
})"""


def check_phone(dt, page, served, veldo_run_binary, data, shots, keep):
    """The page on a phone, by touch alone: both layouts, the advisor, the names list held, a
    health record typed and saved, the page offline, the record downloaded and loaded back, and
    a new build published into the served folder taking over from the cached one."""
    problems = []
    phone = Phone(dt, page)
    dt.call("Network.enable")
    for size, label in ((PHONE_LANDSCAPE, "landscape"), (PHONE_PORTRAIT, "portrait")):
        phone.metrics(size)
        phone.open()
        problems += check_layout(dt, label, keep)
    # The strip dims what the opening screen does not read.
    dimmed = dt.evaluate("Array.from(document.querySelectorAll('#keys button.dim'))"
                         ".map(function(b) { return b.dataset.key; })")
    if "F1" not in dimmed or "Enter" in dimmed:
        problems.append(f"on the opening screen the strip dims {dimmed}")

    # The advisor answered and a breed opened from its results by taps and double taps: the
    # screen is veldo-run's after the same left and right clicks.
    def open_breed():
        phone.tap(320, 300)
        phone.double_tap(300, 145)
        phone.tap(320, 200)
        phone.double_tap(40, 150)
        phone.double_tap(559, 272)
        phone.double_tap(300, 150)

    open_breed()
    clicks = [w for _, words in WALK_CLICKS for w in words]
    breed = veldo_run(veldo_run_binary, data, 2, True, clicks, os.path.join(shots, "touch.png"))
    problem = compare("phone-breed", page.canvas(), breed, keep)
    if problem:
        problems.append("the advisor by touch does not open the breed: " + problem)

    # The names list (the main menu's fourth item) scrolls while a finger is held on it and
    # stops when it is lifted.
    phone.open()
    phone.tap(320, 300)
    phone.double_tap(300, 173)
    phone.tap(320, 300)
    before = page.canvas()
    phone.hold(320, 150, 1.5)
    held = page.canvas()
    time.sleep(0.5)
    if held == before or page.canvas() != held:
        problems.append("holding a finger on the names list does not scroll it, or it goes on")

    # A health record for a new dog (the documents menu's third item, from the main menu's
    # sixth) by touch, the strip and the phone's keyboard, saved with the strip's F1.
    def open_record():
        phone.tap(320, 300)
        phone.double_tap(300, 201)
        phone.double_tap(300, 159)
        phone.type("rex")
        phone.key("Enter")
        phone.key("Y")

    phone.open()
    open_record()
    phone.type("3/4/2021")
    phone.key("F1")
    ref = ["click:left:320,300", "click:left:300,201", "click:right:300,201",
           "click:left:300,159", "click:right:300,159", "type:rex", "ENTER", "type:Y"]
    saved = ref + ["type:3/4/2021", "F1"]
    want = veldo_run(veldo_run_binary, data, 2, True, saved, os.path.join(shots, "saved.png"))
    problem = compare("phone-saved", page.canvas(), want, keep)
    if problem:
        problems.append("the record typed and saved by touch differs: " + problem)
    dt.evaluate(SAVED)
    stored = stored_file(dt, "REX.HEA")
    if stored is None or b"3/4/2021" not in stored:
        problems.append(f"the strip's F1 did not store the record: {stored!r}")
    phone.key("Escape")

    # Installable; with the network cut the page starts again from its cache, the record there.
    if not dt.evaluate(SERVICE_WORKER_READY):
        problems.append("no service worker keeps the page")
    errors = dt.call("Page.getInstallabilityErrors").get("installabilityErrors", [])
    if errors:
        problems.append(f"the page is not installable: {errors}")
    dt.call("Network.emulateNetworkConditions", offline=True, latency=0, downloadThroughput=-1,
            uploadThroughput=-1)
    downloads = tempfile.mkdtemp(prefix="veldo-web-phone-")
    try:
        phone.open()
        print(f"offline start: the first frame {page.state()['firstFrame']:.0f} ms after the "
              "page began", flush=True)
        # The breed page shows its picture from the cache alone.
        open_breed()
        problem = compare("phone-offline-breed", page.canvas(), breed, keep)
        if problem:
            problems.append("offline the breed page differs: " + problem)
        phone.open()
        # The form's ESC leads back to the documents menu.
        want = veldo_run(veldo_run_binary, data, 2, True, saved + ["ESC"] + ref[3:],
                         os.path.join(shots, "offline.png"))
        open_record()
        problem = compare("phone-offline", page.canvas(), want, keep)
        if problem:
            problems.append("offline the saved record does not open with its line: " + problem)

        # Downloaded and deleted (F4, Y); a bad file loaded changes nothing, the download loaded
        # back opens as it was saved.
        dt.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=downloads)
        dt.evaluate("document.querySelectorAll('#documents button').forEach("
                    "function(b) { if (b.textContent === 'REX.HEA') b.click(); })")
        content = wait_for_file(os.path.join(downloads, "REX.HEA"))
        if content != stored:
            problems.append(f"the record downloads as {content!r}")
        phone.key("F4")
        phone.key("Y")
        dt.evaluate(SAVED)
        document = dt.call("DOM.getDocument")["root"]["nodeId"]
        node = dt.call("DOM.querySelector", nodeId=document, selector="#load")["nodeId"]

        def load(path):
            dt.evaluate("document.getElementById('loaded').textContent = ''")
            dt.call("DOM.setFileInputFiles", files=[path], nodeId=node)
            deadline = time.time() + 10
            said = ""
            while not said and time.time() < deadline:
                said = dt.evaluate("document.getElementById('loaded').textContent")
                time.sleep(0.05)
            dt.evaluate(SAVED)
            return said, dt.evaluate(DOCUMENTS_LISTED)

        bad = os.path.join(downloads, "BAD.HEA")
        with open(bad, "wb") as f:
            f.write(b"not a record\r\n")
        said, listed = load(bad)
        if not said.startswith("BAD.HEA") or listed or "/veldo/BAD.HEA" in dt.evaluate(IDB_KEYS):
            problems.append(f"a bad file says {said!r} and leaves {listed} listed")
        if content:
            said, listed = load(os.path.join(downloads, "REX.HEA"))
            if listed != ["REX.HEA"] or stored_file(dt, "REX.HEA") != stored:
                problems.append(f"the record loaded back says {said!r}, lists {listed}")
            phone.open()
            open_record()
            problem = compare("phone-loaded", page.canvas(), want, keep)
            if problem:
                problems.append("the record loaded back does not open with its line: " + problem)
    finally:
        shutil.rmtree(downloads, ignore_errors=True)
        dt.call("Network.emulateNetworkConditions", offline=False, latency=0,
                downloadThroughput=-1, uploadThroughput=-1)
    # A new build published (its service worker names another cache): the next visit installs
    # it, and the cache of the build before is dropped.
    before = dt.evaluate(CACHES)
    worker = os.path.join(served, "sw.js")
    with open(worker) as f:
        text = f.read()
    with open(worker, "w") as f:
        f.write(text.replace("var CACHE = 'veldo-", "var CACHE = 'veldo-next-"))
    phone.open()
    deadline = time.time() + 20
    after = before
    while time.time() < deadline and (len(after) != 1 or not after[0].startswith("veldo-next-")):
        time.sleep(0.2)
        after = dt.evaluate(CACHES)
    if len(before) != 1 or len(after) != 1 or not after[0].startswith("veldo-next-"):
        problems.append(f"a new build's worker left the caches {after} (before: {before})")
    dt.call("Emulation.setTouchEmulationEnabled", enabled=False)
    dt.call("Emulation.setDeviceMetricsOverride", width=1400, height=1000,
            deviceScaleFactor=1, mobile=False)
    return report(problems, "phone: both layouts, the advisor, the names list and a record by "
                  "touch, offline, downloaded and loaded back, installable, a new build taken")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--veldo-run", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--chromium", default=shutil.which("chromium") or "chromium")
    parser.add_argument("--keep", help="a folder for the canvas pictures")
    parser.add_argument("--profiles", default="-1,0,1,2")
    args = parser.parse_args()
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)

    # The page is served from a copy, which the phone's check publishes a new build into.
    served = tempfile.mkdtemp(prefix="veldo-web-served-")
    shutil.copytree(args.page, served, dirs_exist_ok=True)
    server = serve(served)
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    profile_dir = tempfile.mkdtemp(prefix="veldo-web-chromium-")
    shots = tempfile.mkdtemp(prefix="veldo-web-shots-")
    process, ws_url = start_chromium(args.chromium, profile_dir)
    failures = []
    try:
        dt = DevTools(ws_url)
        dt.call("Runtime.enable")
        dt.call("Page.enable")
        dt.call("Emulation.setDeviceMetricsOverride", width=1400, height=1000,
                deviceScaleFactor=1, mobile=False)
        page = Page(dt, url)
        walks = []
        for profile in (int(p) for p in args.profiles.split(",") if p):
            walks.append((profile, "keys", False, WALK_KEYS))
            if profile > 0:
                walks.append((profile, "clicks", True, WALK_CLICKS))
            if profile == 0:
                walks.append((profile, "cells", True, WALK_CELLS))
        for profile, kind, mouse, walk in walks:
            opened = page.open(f"profile={profile}&mouse={1 if mouse else 0}")
            # The opening screen is the page's first picture: a blank one before it would hold
            # it back by a present interval.
            if opened["frames"] != 1:
                failures.append(f"p{profile}-{kind}: {opened['frames']} pictures up to the "
                                "opening screen, not 1")
            steps = []
            for name, words in walk:
                for word in words:
                    page.step(word, profile)
                steps += words
                label = f"p{profile}-{kind}-{name}"
                got = page.canvas()
                if args.keep:
                    write_png(os.path.join(args.keep, label + ".png"), *got)
                want = veldo_run(args.veldo_run, args.data, profile, mouse, steps,
                                 os.path.join(shots, label + ".png"))
                problem = compare(label, got, want, args.keep)
                print(("FAIL " + problem) if problem else f"ok   {label}", flush=True)
                if problem:
                    failures.append(problem)
            if args.keep:
                shot = dt.call("Page.captureScreenshot", format="png")["data"]
                with open(os.path.join(args.keep, f"page-p{profile}-{kind}.png"), "wb") as f:
                    f.write(base64.b64decode(shot))

        failures += check_picture_on_its_way(dt, page, args.veldo_run, args.data, shots,
                                             args.keep)

        # The idle tab: while the program waits for input, the page hardly wakes.
        page.open("profile=2")
        before = page.state()
        time.sleep(3)
        after = page.state()
        waits = after["waits"] - before["waits"]
        frames = after["frames"] - before["frames"]
        print(f"idle: {waits} waits and {frames} frames in 3 s", flush=True)
        if waits > 6 or frames > 0:
            failures.append(f"the idle page woke {waits} times and drew {frames} frames in 3 s")

        # Q in the main menu ends the program; the page says so and offers a new start.
        page.key("ENTER")
        page.settle()
        page.key("type:q")
        deadline = time.time() + 10
        ended = ""
        while time.time() < deadline and ended != "VELDO has ended.":
            ended = dt.evaluate("document.getElementById('status').textContent")
            time.sleep(0.05)
        shown = dt.evaluate("getComputedStyle(document.getElementById('ended')).display")
        if ended != "VELDO has ended." or shown == "none":
            failures.append(f"after Q the page says {ended!r} (restart button: {shown})")
        else:
            print("ok   Q ends the program and the page offers a new start", flush=True)

        # The program's directory is kept in the browser: the shipped files are there after
        # the first start, and a record saved by F1 comes back after a reload, listed beside
        # the screen and downloadable as its file, until F4 deletes it.
        failures += check_storage(dt, page, url, args.veldo_run, args.data, shots, args.keep)
        failures += check_bad_setting(dt, page, args.veldo_run, args.data, shots)
        failures += check_setting_refused(dt, page)
        failures += check_early_key(dt, page, args.veldo_run, args.data, shots, args.keep)
        failures += check_data_missing(dt, served, url)
        failures += check_first_contact(dt, page, args, url, shots, args.keep)
        failures += check_phone(dt, page, served, args.veldo_run, args.data, shots, args.keep)

        if dt.errors:
            failures.append("errors in the page: " + "; ".join(dt.errors))
    finally:
        process.kill()
        process.wait()
        server.shutdown()
        shutil.rmtree(profile_dir, ignore_errors=True)
        shutil.rmtree(shots, ignore_errors=True)
        shutil.rmtree(served, ignore_errors=True)
    if failures:
        print(f"{len(failures)} browser check(s) failed", flush=True)
        return 1
    print("all browser checks passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
