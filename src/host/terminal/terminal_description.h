// SPDX-License-Identifier: GPL-3.0-or-later
// What the terminal description ($TERM in the terminfo database) says about the terminal: the
// control strings the host sends and the escape sequences its keys send.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/terminal/input_decoder.h"

namespace veldo::host {

struct TerminalDescription {
  bool found = false;  // the database knows the terminal
  // Strings the terminal does not declare keep these xterm defaults.
  std::string enter_alternate_screen = "\x1b[?1049h";
  std::string leave_alternate_screen = "\x1b[?1049l";
  std::string keypad_transmit = "\x1b[?1h\x1b=";
  std::string keypad_normal = "\x1b[?1l\x1b>";
  std::string hide_cursor = "\x1b[?25l";
  std::string show_cursor = "\x1b[?25h";
  // The line-drawing set: switched on and off (smacs, rmacs), made ready once (enacs), and its
  // characters as pairs of the VT100 character and this terminal's byte for it (acsc). A
  // description found in the database has only what it declares.
  std::string enter_line_drawing = "\x1b(0";
  std::string leave_line_drawing = "\x1b(B";
  std::string enable_line_drawing;
  std::string line_drawing = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
  // The declared keys with their DOS meaning (cursor keys, Home, End, Ins, Del, PgUp, PgDn,
  // F1-F12, Ctrl+Left, Ctrl+Right).
  std::vector<std::pair<std::string, InputEvent>> keys;
  bool declares_mouse = false;     // the description has a mouse-report key (kmous)
  bool cursor_addressing = false;  // the terminal can place text anywhere (cup)
  int colours = 0;                 // how many colours it declares (colors)
  // What the terminal erases takes the current background colour (bce).
  bool erases_with_background = false;
};

// Looks the terminal up; an empty or unknown name gives the defaults with found == false.
TerminalDescription LoadTerminalDescription(const std::string& term);

// Whether the program can draw its screen there: "dumb", and a description without cursor
// addressing (cup), cannot. An unknown terminal is taken to be xterm's kind, as the defaults
// are.
bool CanPlaceCursor(std::string_view term, const TerminalDescription& description);

// Whether a terminal of this name reports the mouse in xterm's SGR format. The Linux console and
// "dumb" never do, even where their descriptions name a mouse key (that is the console's own
// mouse daemon format); otherwise a description with a mouse key, or a name of the xterm family
// and the emulators that copy it, says yes.
bool SupportsSgrMouse(std::string_view term, bool declares_mouse);

}  // namespace veldo::host
