// SPDX-License-Identifier: GPL-3.0-or-later
// The browser side of VELDO's web host: the canvas, its input, the waits that give the browser
// its turn, the directory kept in the browser's storage and the downloads.
//
// The page (shell.html) hands over Module.canvas and may set these hooks on Module:
//   onDocuments(names)      the documents in the program's directory changed
//   onPrintout(name, url)   a printout is ready as a text file at a blob URL
//   onEnded(status)         the program has ended
//   onStorage(persistent)   whether documents are kept across visits
//   onKeys(keys)            the key strip's keys the screen shown reads (an array of names)
//   onFirstFrame()          the program has shown its first picture
// It may hand over Module.earlyKeys, the keydown events of the page from before the program
// listened: they are the program's first keys. It calls Module.veldoDownload(name) to download
// a document, Module.veldoKey(name) for a key of the strip or of the phone's keyboard (a browser
// key name, or one character), Module.veldoKeyDown(event) for a keydown of the page's own that
// belongs to the screen, and Module.veldoLoad(name, bytes) to put a document file from the
// device into the directory.
//
// The start's steps are marked on the page's performance timeline (veldo-store and
// veldo-store-done: the stored copy read in; veldo-storage and veldo-storage-done: the directory
// made; veldo-frame: the first picture; veldo-pictures: the pictures in), which
// bench/web_first_frame.py reads beside the page's own marks.

mergeInto(LibraryManager.library, {
  $VeldoPage: {
    // Input events waiting for the program: {kind, button, x, y, mods, key}.
    queue: [],
    // Ends the current idle wait early; set while the program waits for input.
    waker: null,
    // Whether the program waits for input with nothing left to show.
    idle: false,
    canvas: null,
    context: null,
    // Counters the browser test reads.
    frames: 0,
    firstFrame: 0,  // performance.now() at the first present
    waits: 0,
    saves: 0,
    beeps: 0,
    audio: null,
    work: '',
    shipped: [],
    persistent: false,
    saving: false,
    saveAgain: false,
    savePending: false,  // a save waiting for the stored copy to be read in

    kinds: {key: 1, move: 2, press: 3, release: 4, blur: 5},

    // Touch as the two-button mouse: a tap is a left click, a second tap soon after at the same
    // place a right click, and a finger held keeps the left button down.
    touch: {id: null, right: false, lastEnd: 0, lastX: 0, lastY: 0, start: 0},
    doubleTapMs: 350,
    doubleTapPx: 30,

    pointerEvent: function(kind, button, p) {
      VeldoPage.push({kind: kind, button: button, x: p.x, y: p.y, mods: 0, key: ''});
    },

    attachTouch: function(canvas) {
      var kinds = VeldoPage.kinds, t = VeldoPage.touch;
      var find = function(list) {
        for (var i = 0; i < list.length; i++) {
          if (list[i].identifier === t.id) return list[i];
        }
        return null;
      };
      canvas.addEventListener('touchstart', function(e) {
        e.preventDefault();
        if (t.id !== null) return;  // one finger is the mouse; the others are ignored
        var touch = e.changedTouches[0];
        t.id = touch.identifier;
        var p = VeldoPage.position(touch);
        var now = performance.now();
        t.right = now - t.lastEnd < VeldoPage.doubleTapMs &&
                  Math.abs(touch.clientX - t.lastX) < VeldoPage.doubleTapPx &&
                  Math.abs(touch.clientY - t.lastY) < VeldoPage.doubleTapPx;
        t.start = now;
        t.lastX = touch.clientX;
        t.lastY = touch.clientY;
        VeldoPage.pointerEvent(kinds.move, -1, p);
        // The second tap's press waits for its end: it is the right button's click.
        if (!t.right) VeldoPage.pointerEvent(kinds.press, 0, p);
      }, {passive: false});
      canvas.addEventListener('touchmove', function(e) {
        e.preventDefault();
        var touch = find(e.changedTouches);
        if (touch) VeldoPage.pointerEvent(kinds.move, -1, VeldoPage.position(touch));
      }, {passive: false});
      var end = function(e) {
        e.preventDefault();
        var touch = find(e.changedTouches);
        if (!touch) return;
        t.id = null;
        var p = VeldoPage.position(touch);
        var now = performance.now();
        if (t.right) {
          VeldoPage.pointerEvent(kinds.press, 1, p);
          VeldoPage.pointerEvent(kinds.release, 1, p);
          t.lastEnd = 0;
        } else {
          VeldoPage.pointerEvent(kinds.release, 0, p);
          // Only a short touch is a tap a second one can follow.
          t.lastEnd = e.type === 'touchend' && now - t.start < VeldoPage.doubleTapMs ? now : 0;
        }
      };
      canvas.addEventListener('touchend', end, {passive: false});
      canvas.addEventListener('touchcancel', end, {passive: false});
    },

    // A key from the page (the key strip, the phone's keyboard): a browser key name or one
    // character, without modifiers.
    key: function(name) {
      VeldoPage.push({kind: VeldoPage.kinds.key, button: 0, x: 0, y: 0, mods: 0, key: name});
    },

    // Puts a document file from the device into the directory when the program's check of
    // document files takes it. Returns '' then, or the line that says why not.
    load: function(name, bytes) {
      if (!VeldoPage.work) return 'VELDO has not started yet.';
      var nameSize = lengthBytesUTF8(name) + 1;
      var namePtr = _malloc(nameSize);
      var dataPtr = _malloc(Math.max(bytes.length, 1));
      var messagePtr = _malloc(256);
      var why = '';
      try {
        stringToUTF8(name, namePtr, nameSize);
        HEAPU8.set(bytes, dataPtr);
        if (!_veldo_web_check_document(namePtr, dataPtr, bytes.length, messagePtr, 256)) {
          why = UTF8ToString(messagePtr);
        }
      } finally {
        _free(namePtr);
        _free(dataPtr);
        _free(messagePtr);
      }
      if (why) return why;
      FS.writeFile(VeldoPage.work + '/' + name, bytes);
      VeldoPage.save();
      return '';
    },

    push: function(event) {
      VeldoPage.queue.push(event);
      var wake = VeldoPage.waker;
      if (wake) {
        VeldoPage.waker = null;
        VeldoPage.idle = false;
        // The program runs on once this handler has returned.
        Promise.resolve().then(wake);
      }
    },

    modifiers: function(e) {
      return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) | (e.metaKey ? 8 : 0);
    },

    // Where a mouse event lies across the drawn screen, 0 to 1 inside it.
    position: function(e) {
      var r = VeldoPage.canvas.getBoundingClientRect();
      return {
        x: r.width > 0 ? (e.clientX - r.left) / r.width : 0,
        y: r.height > 0 ? (e.clientY - r.top) / r.height : 0
      };
    },

    // Keys the browser keeps for itself: its own shortcuts, full screen and the tools.
    browserKey: function(e) {
      if (e.metaKey) return true;
      if (e.key === 'F11' || e.key === 'F12') return true;
      if (e.ctrlKey && !e.altKey) return e.key !== 'ArrowLeft' && e.key !== 'ArrowRight' &&
                                         e.key !== 'Home' && e.key !== 'End';
      return false;
    },

    keyDown: function(e) {
      if (VeldoPage.browserKey(e) || e.isComposing) return;
      e.preventDefault();
      VeldoPage.push({kind: VeldoPage.kinds.key, button: 0, x: 0, y: 0,
                      mods: VeldoPage.modifiers(e), key: e.key});
    },

    attach: function() {
      var canvas = Module['canvas'];
      VeldoPage.canvas = canvas;
      VeldoPage.context = canvas.getContext('2d', {alpha: false});
      var kinds = VeldoPage.kinds;
      canvas.addEventListener('keydown', VeldoPage.keyDown);
      var button = function(e) {
        return e.button === 0 ? 0 : e.button === 2 ? 1 : -1;
      };
      // After a touch the browser sends mouse events of its own for it (a tap on the key strip
      // gives a button let go over the strip): touch speaks for itself, so they are ignored.
      var lastTouch = -1e9;
      document.addEventListener('touchstart', function() {
        lastTouch = performance.now();
      }, {capture: true, passive: true});
      var fromTouch = function() {
        return performance.now() - lastTouch < 1000;
      };
      canvas.addEventListener('mousemove', function(e) {
        if (fromTouch()) return;
        var p = VeldoPage.position(e);
        VeldoPage.push({kind: kinds.move, button: -1, x: p.x, y: p.y, mods: 0, key: ''});
      });
      canvas.addEventListener('mousedown', function(e) {
        e.preventDefault();
        if (fromTouch()) return;
        canvas.focus();
        var p = VeldoPage.position(e);
        VeldoPage.push({kind: kinds.press, button: button(e), x: p.x, y: p.y, mods: 0, key: ''});
      });
      // A button let go outside the canvas still ends the press.
      window.addEventListener('mouseup', function(e) {
        if (fromTouch()) return;
        var p = VeldoPage.position(e);
        VeldoPage.push({kind: kinds.release, button: button(e), x: p.x, y: p.y, mods: 0, key: ''});
      });
      VeldoPage.attachTouch(canvas);
      Module['veldoKey'] = VeldoPage.key;
      Module['veldoKeyDown'] = VeldoPage.keyDown;
      (Module['earlyKeys'] || []).splice(0).forEach(VeldoPage.keyDown);
      Module['veldoLoad'] = VeldoPage.load;
      canvas.addEventListener('contextmenu', function(e) {
        e.preventDefault();
      });
      canvas.addEventListener('blur', function() {
        VeldoPage.push({kind: kinds.blur, button: -1, x: 0, y: 0, mods: 0, key: ''});
      });
      Module['veldoDownload'] = function(name) {
        var data = FS.readFile(VeldoPage.work + '/' + name);
        var url = URL.createObjectURL(new Blob([data], {type: 'application/octet-stream'}));
        VeldoPage.download(name, url);
        setTimeout(function() {
          URL.revokeObjectURL(url);
        }, 60000);
      };
      Module['veldoState'] = function() {
        return {
          idle: VeldoPage.idle && VeldoPage.queue.length === 0,
          frames: VeldoPage.frames,
          firstFrame: VeldoPage.firstFrame,
          waits: VeldoPage.waits,
          saves: VeldoPage.saves,
          pictures: VeldoPage.pictures === true,
          waitingForFiles: VeldoPage.waitingForFiles > 0,
          filesWaited: VeldoPage.filesWaited,
          saving: VeldoPage.saving || VeldoPage.savePending,
          queued: VeldoPage.queue.length,
          width: canvas.width,
          height: canvas.height
        };
      };
    },

    download: function(name, url) {
      var a = document.createElement('a');
      a.href = url;
      a.download = name;
      document.body.appendChild(a);
      a.click();
      a.remove();
    },

    // The files in the program's directory that did not come with it.
    listDocuments: function() {
      if (!VeldoPage.work) return;
      var names = FS.readdir(VeldoPage.work).filter(function(name) {
        return name !== '.' && name !== '..' && VeldoPage.shipped.indexOf(name) < 0;
      }).sort();
      if (Module['onDocuments']) Module['onDocuments'](names);
    },

    // The user's own files in the program's directory: the documents and SETUP.DAT. The shipped
    // files there are links to the packed copies, never stored.
    ownFiles: function() {
      return FS.readdir(VeldoPage.work).filter(function(name) {
        if (name === '.' || name === '..') return false;
        return FS.isFile(FS.lstat(VeldoPage.work + '/' + name).mode);
      });
    },

    sameBytes: function(a, b) {
      if (a.length !== b.length) return false;
      for (var i = 0; i < a.length; i++) {
        if (a[i] !== b[i]) return false;
      }
      return true;
    },

    // A packed set of files (index.data, pictures.data: a line of JSON listing each file's
    // name and size, then their bytes in that order) as [{name, bytes}], the bytes those of the
    // pack. Throws when the pack is not one.
    readPack: function(buffer) {
      var bytes = new Uint8Array(buffer);
      var end = bytes.indexOf(10);
      if (end < 0) throw new Error('not a packed set of files');
      var list = JSON.parse(new TextDecoder().decode(bytes.subarray(0, end)));
      var at = end + 1;
      return list.map(function(entry) {
        var name = String(entry[0]), size = entry[1];
        if (!/^[A-Z0-9_]+\.[A-Z0-9]+$/.test(name) || !(size >= 0) || at + size > bytes.length) {
          throw new Error('a damaged packed set of files');
        }
        var file = {name: name, bytes: bytes.subarray(at, at + size)};
        at += size;
        return file;
      });
    },
    // Puts a shipped file in the shipped directory (dir, its node), made straight in the
    // memory file system as the file system's own calls would make it, but without their path
    // lookups for each of the sixty-odd files at the start: its bytes are the pack's own.
    shippedFile: function(dir, file) {
      var node = MEMFS.node_ops.mknod(dir, file.name, 33206 /* a regular file, rw-rw-rw- */, 0);
      node.contents = file.bytes;
      node.usedBytes = file.bytes.length;
    },

    // The shipped data files: fetched as the program's script starts, which waits for them.
    shippedData: null,
    fetchShipped: function() {
      addRunDependency('veldo-shipped');
      fetch('index.data', {credentials: 'same-origin'}).then(function(response) {
        if (!response.ok) throw new Error('HTTP ' + response.status);
        return response.arrayBuffer();
      }).then(function(buffer) {
        VeldoPage.shippedData = VeldoPage.readPack(buffer);
        // (Out of the promise's own turn: an error of the program's start is the page's.)
        queueMicrotask(function() {
          removeRunDependency('veldo-shipped');
        });
      }, function(e) {
        err('VELDO could not load its data files: ' + e);
        if (Module['onEnded']) Module['onEnded'](2);
      });
    },

    // The pictures (pictures.data) come after the program's first frame, into the shipped files
    // with a link to each in the directory. null before they are asked for; then [] of callbacks
    // waiting for them; then true once they are in (or could not be had: a picture missing then
    // is missing on its page, as any file is).
    pictures: null,
    waitingForFiles: 0,  // 1 while the program waits for them or the stored copy
    filesWaited: 0,      // how many times it has
    shippedDirectory: '',
    loadPictures: function(then) {
      var state = VeldoPage.pictures;
      if (state === true) {
        if (then) then();
        return;
      }
      if (state) {
        if (then) state.push(then);
        return;
      }
      var waiting = VeldoPage.pictures = then ? [then] : [];
      var done = function() {
        VeldoPage.pictures = true;
        waiting.forEach(function(f) { f(); });
      };
      fetch('pictures.data', {credentials: 'same-origin'}).then(function(response) {
        if (!response.ok) throw new Error('HTTP ' + response.status);
        return response.arrayBuffer();
      }).then(function(buffer) {
        var shipped = VeldoPage.shippedDirectory, work = VeldoPage.work;
        var dir = FS.lookupPath(shipped).node;
        VeldoPage.readPack(buffer).forEach(function(file) {
          var name = file.name;
          var to = work + '/' + name;
          if (VeldoPage.shipped.indexOf(name) >= 0) return;
          VeldoPage.shippedFile(dir, file);
          VeldoPage.shipped.push(name);
          // A copy kept by an earlier version gives way to the link, as the data files' do.
          var there = FS.analyzePath(to);
          if (there.exists && FS.isFile(FS.lstat(to).mode)) {
            FS.unlink(to);
            there.exists = false;
          }
          if (!there.exists) FS.symlink(shipped + '/' + name, to);
        });
        performance.mark('veldo-pictures');
      }).catch(function(e) {
        err('VELDO: the pictures could not be loaded: ' + e);
      }).then(done);
    },

    // The stored copy of the user's files, in the browser's storage: mounted and read in after
    // the program's first frame (the browser's storage is slow to open, the first time above
    // all, and the program starts without it), or earlier when the program looks for a file
    // that is not in yet or saves. Once read in, its files join the directory; then
    // then(persistent) is called, at once if that is done already.
    // The stored copy's place names its database in the browser; the documents of every
    // earlier visit are in the one of this name.
    store: '/veldo',
    storeState: null,  // null before the start; then [] of callbacks waiting; then true/false
    openStore: function(then) {
      var state = VeldoPage.storeState;
      if (state === true || state === false) {
        if (then) then(state);
        return;
      }
      if (state) {
        if (then) state.push(then);
        return;
      }
      var waiting = VeldoPage.storeState = then ? [then] : [];
      var done = function(persistent) {
        performance.mark('veldo-store-done');
        VeldoPage.storeState = persistent;
        if (VeldoPage.work) VeldoPage.bringInStored(persistent);
        waiting.forEach(function(f) { f(persistent); });
      };
      performance.mark('veldo-store');
      var store = VeldoPage.store;
      FS.mkdir(store);
      try {
        FS.mount(IDBFS, {}, store);
      } catch (e) {
        done(false);
        return;
      }
      FS.syncfs(true, function(error) {
        if (error) err('VELDO: this browser keeps no documents: ' + error);
        done(!error);
      });
    },

    // The setting as last saved, kept beside the stored copy (which the browser reads in more
    // slowly) so that the program can start with it at once: its bytes, or null.
    settingKey: 'veldo-setup',
    keptSetting: function() {
      var text = null;
      try {
        text = localStorage.getItem(VeldoPage.settingKey);
      } catch (e) {
        // A browser that keeps nothing: the shipped setting.
      }
      if (text === null) return null;
      var bytes = new Uint8Array(text.length);
      for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i) & 0xFF;
      return bytes;
    },
    keepSetting: function(bytes) {
      try {
        if (bytes) {
          localStorage.setItem(VeldoPage.settingKey, String.fromCharCode.apply(null, bytes));
        } else {
          localStorage.removeItem(VeldoPage.settingKey);
        }
      } catch (e) {
        // Kept in the stored copy only (the browser refused to keep it here, its room full, say).
        // The copy kept here before is older, and must not win over the stored one at the next
        // start: without it, the next start takes the setting from the stored copy.
        try {
          localStorage.removeItem(VeldoPage.settingKey);
        } catch (ignored) {
          // No storage here at all: nothing kept to mislead the next start.
        }
      }
    },
    // The shipped setting the program started with when none was kept: a stored one (kept by an
    // earlier version of the page) takes its place once it is read in, unless the program has
    // changed the setting meanwhile.
    givenSetting: null,

    // The stored copy, read in: its files join the directory. A copy of a shipped file kept by
    // an earlier version is dropped (SETUP.DAT excepted: the setting is the user's); a file the
    // program has written meanwhile is the newer one and stays.
    bringInStored: function(persistent) {
      var store = VeldoPage.store, work = VeldoPage.work;
      VeldoPage.persistent = persistent;
      FS.readdir(store).forEach(function(name) {
        if (name === '.' || name === '..') return;
        var from = store + '/' + name, to = work + '/' + name;
        if (!FS.isFile(FS.stat(from).mode)) return;
        if (name !== 'SETUP.DAT' && VeldoPage.shipped.indexOf(name) >= 0) {
          FS.unlink(from);
          return;
        }
        if (name === 'SETUP.DAT') {
          var given = VeldoPage.givenSetting;
          if (!given || !FS.analyzePath(to).exists ||
              !VeldoPage.sameBytes(FS.readFile(to), given)) {
            return;
          }
        } else if (FS.analyzePath(to).exists) {
          return;
        }
        FS.writeFile(to, FS.readFile(from));
      });
      VeldoPage.givenSetting = null;
      if (Module['onStorage']) Module['onStorage'](persistent);
      VeldoPage.save();
    },

    // Makes the stored copy of the directory hold the user's files as they are now, then hands
    // it to the browser's storage. Until the stored copy is read in, that waits.
    save: function() {
      var state = VeldoPage.storeState;
      if (state !== true && state !== false) {
        if (!VeldoPage.savePending) {
          VeldoPage.savePending = true;
          VeldoPage.openStore(function() {
            VeldoPage.savePending = false;
            VeldoPage.save();
          });
        }
        return;
      }
      VeldoPage.listDocuments();
      if (!VeldoPage.persistent) return;
      if (VeldoPage.saving) {
        VeldoPage.saveAgain = true;
        return;
      }
      var work = VeldoPage.work, store = VeldoPage.store;
      var own = VeldoPage.ownFiles();
      own.forEach(function(name) {
        var data = FS.readFile(work + '/' + name);
        var to = store + '/' + name;
        if (FS.analyzePath(to).exists && VeldoPage.sameBytes(FS.readFile(to), data)) return;
        FS.writeFile(to, data);
      });
      FS.readdir(store).forEach(function(name) {
        if (name !== '.' && name !== '..' && own.indexOf(name) < 0) FS.unlink(store + '/' + name);
      });
      VeldoPage.keepSetting(own.indexOf('SETUP.DAT') >= 0 ? FS.readFile(work + '/SETUP.DAT')
                                                          : null);
      VeldoPage.saving = true;
      FS.syncfs(false, function(error) {
        VeldoPage.saving = false;
        if (error) err('VELDO: the documents could not be saved in this browser: ' + error);
        if (VeldoPage.saveAgain) {
          VeldoPage.saveAgain = false;
          VeldoPage.save();
        } else {
          VeldoPage.saves++;
        }
      });
    }
  },

  $VeldoPage__deps: ['$FS', '$MEMFS', '$IDBFS'],
  $VeldoPage__postset: 'VeldoPage.fetchShipped();',

  veldo_web_attach__deps: ['$VeldoPage', 'malloc', 'free'],
  veldo_web_attach: function() {
    VeldoPage.attach();
  },

  veldo_web_next_event__deps: ['$VeldoPage'],
  veldo_web_next_event: function(kind, button, x, y, modifiers, key, keySize) {
    var e = VeldoPage.queue.shift();
    if (!e) return 0;
    HEAP32[kind >> 2] = e.kind;
    HEAP32[button >> 2] = e.button;
    HEAPF64[x >> 3] = e.x;
    HEAPF64[y >> 3] = e.y;
    HEAP32[modifiers >> 2] = e.mods;
    stringToUTF8(e.key, key, keySize);
    return 1;
  },

  veldo_web_present__deps: ['$VeldoPage'],
  veldo_web_present: function(rgba, width, height) {
    var canvas = VeldoPage.canvas;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    // The picture straight from the program's memory (a view made anew each time: the memory's
    // buffer changes when it grows).
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    VeldoPage.context.putImageData(new ImageData(pixels, width, height), 0, 0);
    if (VeldoPage.frames++ === 0) {
      VeldoPage.firstFrame = performance.now();
      performance.mark('veldo-frame');
      if (Module['onFirstFrame']) Module['onFirstFrame']();
      setTimeout(function() {
        VeldoPage.openStore(null);
        VeldoPage.loadPictures(null);
      }, 0);
    }
  },

  // The speaker's beep: a short square tone through Web Audio. The sound system is made at the
  // first beep (after the person has typed, so the browser lets it play) and put to rest once
  // the tone has played, so a quiet page keeps no audio running.
  veldo_web_beep__deps: ['$VeldoPage'],
  veldo_web_beep: function() {
    VeldoPage.beeps++;
    try {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      var audio = VeldoPage.audio || (VeldoPage.audio = new Context());
      if (audio.state === 'suspended') audio.resume();
      var tone = audio.createOscillator();
      var gain = audio.createGain();
      tone.type = 'square';
      tone.frequency.value = 880;
      gain.gain.value = 0.15;
      tone.connect(gain);
      gain.connect(audio.destination);
      tone.start();
      tone.stop(audio.currentTime + 0.15);
      tone.onended = function() {
        gain.disconnect();
        audio.suspend();
      };
    } catch (e) {
      // A browser that plays no sound gives no beep, and nothing else changes.
    }
  },

  veldo_web_wait__deps: ['$VeldoPage'],
  veldo_web_wait: function(ms, wakeOnInput) {
    return Asyncify.handleSleep(function(wakeUp) {
      VeldoPage.waits++;
      if (wakeOnInput && VeldoPage.queue.length > 0) {
        wakeUp();
        return;
      }
      var done = false;
      var timer = 0;
      var finish = function() {
        if (done) return;
        done = true;
        clearTimeout(timer);
        if (VeldoPage.waker === finish) VeldoPage.waker = null;
        VeldoPage.idle = false;
        wakeUp();
      };
      timer = setTimeout(finish, ms);
      if (wakeOnInput) {
        VeldoPage.waker = finish;
        VeldoPage.idle = ms >= 500;
      }
    });
  },

  veldo_web_open_storage__deps: ['$VeldoPage'],
  veldo_web_open_storage: function(workPtr, shippedPtr) {
    performance.mark('veldo-storage');
    var work = UTF8ToString(workPtr);
    var shipped = UTF8ToString(shippedPtr);
    // The program's directory lives in memory: the shipped files are links to their packed
    // copies, so nothing is copied or compared at start-up. The program starts at once with the
    // setting kept beside the stored copy (or the shipped one); the user's other files come
    // from the stored copy behind it, and a file opened before they are in waits for them.
    var shippedDir = FS.mkdir(shipped);
    var workDir = FS.mkdir(work);
    VeldoPage.work = work;
    VeldoPage.shippedDirectory = shipped;
    var files = VeldoPage.shippedData;
    VeldoPage.shippedData = null;
    VeldoPage.shipped = files.map(function(file) {
      VeldoPage.shippedFile(shippedDir, file);
      // (The link made as the file system's own call makes one.)
      if (file.name !== 'SETUP.DAT') {
        MEMFS.node_ops.symlink(workDir, file.name, shipped + '/' + file.name);
      }
      return file.name;
    });
    var kept = VeldoPage.keptSetting();
    var setting = kept;
    if (!setting && VeldoPage.shipped.indexOf('SETUP.DAT') >= 0) {
      setting = FS.readFile(shipped + '/SETUP.DAT');
    }
    if (setting) FS.writeFile(work + '/SETUP.DAT', setting);
    VeldoPage.givenSetting = kept ? null : setting;
    performance.mark('veldo-storage-done');
    var stored = VeldoPage.storeState;
    if (stored === true || stored === false) VeldoPage.bringInStored(stored);
  },

  // Before the program opens or looks up a file: while the stored copy or the pictures are on
  // their way, a name that is not in the directory yet waits for them (the program's stack kept
  // meanwhile).
  veldo_web_bring_in__deps: ['$VeldoPage'],
  veldo_web_bring_in: function(namePtr) {
    // (Coming back from the wait, the call is made again and must go the same way.)
    if (Asyncify.state === Asyncify.State.Normal) {
      if (!VeldoPage.work) return;
      var stored = VeldoPage.storeState === true || VeldoPage.storeState === false;
      if (stored && VeldoPage.pictures === true) return;
      var name = UTF8ToString(namePtr).split(/[\\/:]/).pop().toUpperCase();
      if (name && FS.analyzePath(VeldoPage.work + '/' + name).exists) return;
    }
    return Asyncify.handleSleep(function(wakeUp) {
      VeldoPage.waitingForFiles++;
      VeldoPage.filesWaited++;
      VeldoPage.openStore(function() {
        VeldoPage.loadPictures(function() {
          VeldoPage.waitingForFiles--;
          wakeUp();
        });
      });
    });
  },

  veldo_web_save_directory__deps: ['$VeldoPage'],
  veldo_web_save_directory: function() {
    VeldoPage.save();
  },

  veldo_web_offer_download__deps: ['$VeldoPage'],
  veldo_web_offer_download: function(namePtr, textPtr, length) {
    var name = UTF8ToString(namePtr);
    var text = UTF8ToString(textPtr, length);
    var url = URL.createObjectURL(new Blob([text], {type: 'text/plain;charset=utf-8'}));
    if (Module['onPrintout']) Module['onPrintout'](name, url);
    VeldoPage.download(name, url);
  },

  veldo_web_show_keys__deps: ['$VeldoPage'],
  veldo_web_show_keys: function(keys) {
    var names = UTF8ToString(keys).split(' ').filter(function(name) { return name; });
    if (Module['onKeys']) Module['onKeys'](names);
  },

  veldo_web_program_ended__deps: ['$VeldoPage'],
  veldo_web_program_ended: function(status) {
    if (Module['onEnded']) Module['onEnded'](status);
  }
});
