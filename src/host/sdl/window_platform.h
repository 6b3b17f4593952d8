// SPDX-License-Identifier: GPL-3.0-or-later
// What a window system does for the window host: hand over input, show a picture with black
// bars, say where the picture is drawn, wait. The real one is SDL's (sdl_host.cpp); tests supply
// their own, so the window host's loop runs without a display.
#pragma once

#include <cstdint>
#include <string>

#include "host/core/dos_keys.h"
#include "host/picture/frame.h"

namespace veldo::host {

// The draw rectangle inside a window or renderer output.
struct DrawRect {
  int x, y, w, h;
};

class WindowPlatform {
 public:
  struct Event {
    enum class Kind {
      kNone,
      kClose,             // the person closed the window
      kFocusLost,         // another window has the focus: a release now is never reported
      kRepaint,           // the window must be drawn again (shown, exposed, resized)
      kPictureLost,       // what was uploaded is gone: upload again, then draw
      kFullScreenToggle,  // Alt+Enter
      kKey,               // a DOS key (from the DOS key table)
      kText,              // typed characters, in code page 437
      kMotion,
      kPress,
      kRelease,
    };
    Kind kind = Kind::kNone;
    DosKey key;
    std::string text;
    int button = 0;    // kPress, kRelease: 0 left, 1 right
    int x = 0, y = 0;  // kMotion, kPress, kRelease: the pointer in window points
  };

  virtual ~WindowPlatform() = default;
  // Whether the window is open.
  virtual bool Open() const = 0;
  // Takes the oldest event, waiting up to timeout_ms for one (0: not at all; -1: as long as it
  // takes); false when none came.
  virtual bool NextEvent(Event& event, int timeout_ms) = 0;
  // Lets the window system handle its queue while the program waits; the events stay queued.
  virtual void Pump() = 0;
  // Whether the window was destroyed by someone else (the program then ends as after a close).
  virtual bool Gone() = 0;
  // Uploads a picture; false when it could not be.
  virtual bool Upload(const Frame& frame) = 0;
  // Draws the last picture uploaded into the draw rectangle, black around it, and shows it.
  virtual void Present() = 0;
  // The draw rectangle in output pixels (which differ from window points under high-DPI
  // scaling), and a window point in output pixels.
  virtual DrawRect Target() = 0;
  virtual void PointToPixel(int wx, int wy, int& px, int& py) = 0;
  // Switches between the window and full screen; false when it cannot (nothing changed).
  virtual bool ToggleFullScreen() = 0;
  // A monotonic clock, and a sleep on it.
  virtual std::int64_t NowNs() = 0;
  virtual void SleepNs(std::int64_t ns) = 0;
};

}  // namespace veldo::host
