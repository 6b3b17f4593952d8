// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/sdl/window_host.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "pc/result.h"

namespace veldo::host {

// Shows the graphics screens (and text mode, drawn with the ROM font) in a resizable SDL window,
// always at 4:3 with black bars, and feeds keys and the mouse into the emulated PC: the window
// host (window_host.h) on SDL's window system.
class SdlHost final : public pc::Host {
 public:
  // mouse: whether a mouse driver is installed (the person may turn it off).
  explicit SdlHost(bool mouse = true);
  ~SdlHost() override;  // calls Stop()
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // Opens the window. Fails (false, one line in *error) when there is no display or the window
  // cannot be made. Installs a two-button mouse driver into machine.Mouse() unless the mouse was
  // turned off.
  pc::Result<> Start(pc::Machine& machine);
  // Closes the window and shuts the video system down; does nothing when not started.
  void Stop();

  // Takes pending input and presents the screen when it changed. When there is nothing to do it
  // waits for the next event, without a timeout unless a present is due or the program paces an
  // animation with retraces. Throws pc::PowerOff once the window has been closed.
  void Poll(pc::Machine& machine) override;
  // Presents the screen when it changed, then waits count * 63.5 microseconds.
  void WaitRetraces(pc::Machine& machine, std::uint32_t count) override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Whether a window can be opened here: the video system starts on some display. It is shut down
// again at once.
bool GraphicalDisplayPresent();

}  // namespace veldo::host
