// SPDX-License-Identifier: GPL-3.0-or-later
// The text profiles in the user's terminal: the 80 x 25 text cells drawn at the top left of the
// terminal, keys and the mouse read from it.
//
// Mouse: off unless the person asks for it (a terminal cannot tell whether anyone will use one,
// and with a mouse every screen takes its mouse form). When asked, MouseAvailable() is true when
// $TERM names a terminal that reports the mouse in xterm's
// SGR format: its terminfo description declares a mouse key (kmous), or its name is of the
// xterm family or an emulator that copies it (xterm*, tmux*, screen*, rxvt*, alacritty, foot,
// kitty, wezterm, st, konsole, gnome, vte, putty, iterm2, contour, mlterm). It is never true for
// "dumb", an unset TERM or the Linux console, whose description names a mouse key of another
// format. Only then is a two-button driver installed and mouse reporting switched on.
//
// Colours: exact adapter colours when COLORTERM is "truecolor" or "24bit", the terminal's 16
// theme colours otherwise.
//
// Characters: UTF-8 where the locale's character set is UTF-8; anywhere else ASCII, with the
// lines and boxes in the terminal's line-drawing set (see glyph_set.h).
//
// Size: the screen is shown in a terminal of 80 x 24 or larger; at 24 rows its bottom row, which
// holds only the border, is left out. A smaller terminal shows a notice until it grows.
//
// Signals: every signal whose default action ends the process puts the terminal back first. A
// fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) also prints one line saying so.
//
// One host at a time can own the terminal, because the signal handlers that restore it must
// reach its saved settings from static storage.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/terminal/screen_encoder.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "pc/result.h"

namespace veldo::host {

class TerminalHost final : public pc::Host {
 public:
  // Uses stdin (fd 0) and stdout (fd 1); mouse_wanted: the person asked for the mouse.
  explicit TerminalHost(bool mouse_wanted = false);
  ~TerminalHost() override;  // calls Stop()
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  // Takes over the terminal: raw mode (Ctrl+C still sends SIGINT), alternate screen, keypad
  // transmit mode, hidden cursor, mouse reporting, signal handlers. Installs a two-button driver
  // into machine.Mouse() when MouseAvailable(). Returns false with a one-line message when stdin
  // or stdout is not a terminal, the terminal cannot place the cursor (TERM=dumb, a description
  // without cup), or another host owns the terminal.
  pc::Result<> Start(pc::Machine& machine);
  // Puts the terminal back exactly as it was; does nothing when it is not taken.
  void Stop();
  bool MouseAvailable() const;

  // After Stop(): when SIGINT, SIGTERM, SIGHUP or SIGQUIT ended the program, ends the process
  // by that signal's default action, so that a shell loop around it stops too. Returns when
  // no such signal came.
  void EndByStopSignal();

  // Takes pending input and presents the screen when it changed. When there is nothing to do
  // it waits for input, a resize or a signal, without a timeout unless the program paces an
  // animation with retraces or an ESC waits for the rest of a key. Throws pc::PowerOff{0} when
  // the input ends, pc::PowerOff{128 + signal} after SIGINT, SIGTERM, SIGHUP or SIGQUIT.
  void Poll(pc::Machine& machine) override;
  // Presents, then waits count scan lines (63.5 microseconds each).
  void WaitRetraces(pc::Machine& machine, std::uint32_t count) override;

  std::uint64_t BytesWritten() const;  // total bytes written to the terminal

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// What the terminal is to show of the machine: page 0 of the active text memory, the mouse
// pointer as a cell in swapped colours while the driver shows it, and the text cursor.
void CaptureScreen(const pc::Machine& machine, ScreenEncoder::Screen& screen);

}  // namespace veldo::host
