// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "host/core/pacing.h"
#include "host/picture/frame.h"
#include "host/picture/screen_state.h"
#include "host/sdl/window_platform.h"
#include "pc/geometry.h"
#include "pc/host.h"
#include "pc/machine.h"

namespace veldo::host {

// The window's side of the emulated PC, on any window system: the graphics screens (and text
// mode, drawn with the ROM font) at 4:3, keys and the mouse into the PC, presents a display
// refresh apart, and a poll with nothing to do waits for the next event.
class WindowHost final : public pc::Host {
 public:
  // mouse: whether a mouse driver is installed (the person may turn it off).
  WindowHost(WindowPlatform& platform, bool mouse) : platform_(&platform), mouse_(mouse) {}

  // The window has opened: installs the mouse driver unless it is off and shows the screen.
  void Opened(pc::Machine& machine);
  // The platform has been opened before: only the mouse driver is installed again.
  void Reopened(pc::Machine& machine);
  // The window has closed: what it showed is gone.
  void Closed() { uploaded_.reset(); }

  // Takes pending input and presents the screen when it changed. When there is nothing to do it
  // waits for the next event, without a timeout unless a present is due or the program paces an
  // animation with retraces. Throws pc::PowerOff once the window has been closed.
  void Poll(pc::Machine& machine) override;
  // Presents the screen when it changed, then waits count scan lines.
  void WaitRetraces(pc::Machine& machine, std::uint32_t count) override;

 private:
  bool ScreenChanged(const pc::Machine& machine) const;
  bool Dirty(const pc::Machine& machine) const { return repaint_ || ScreenChanged(machine); }
  bool PresentDue(const pc::Machine& machine);
  void Present(const pc::Machine& machine);
  pc::PixelPoint MovePointer(pc::Machine& machine, int wx, int wy);
  void Handle(pc::Machine& machine, const WindowPlatform::Event& event);
  bool Drain(pc::Machine& machine);
  void ThrowIfGone();
  [[noreturn]] void Close();

  WindowPlatform* platform_;
  bool mouse_;
  Frame frame_;
  std::optional<ScreenKey> uploaded_;  // what the platform holds; empty when it must be redrawn
  bool repaint_ = false;  // the window needs presenting even if the screen is unchanged
  bool closed_ = false;   // the window was closed: every later poll powers off
  Pacing pacing_;
};

// The largest rectangle of shape 4:3 centred in a window_w x window_h area.
DrawRect FitFourThree(int window_w, int window_h);

// Maps a window pixel through the draw rectangle to driver coordinates on a screen of
// screen_w x screen_h driver units, clamped to the screen. A pixel maps to the screen unit under
// its centre, which is the texel nearest scaling draws there.
void WindowToDriver(const DrawRect& r, int wx, int wy, int screen_w, int screen_h, int& x, int& y);

}  // namespace veldo::host
