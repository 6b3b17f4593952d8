// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "host/core/dos_keys.h"

namespace veldo::host {

// Modifier keys held with a browser key press.
struct BrowserModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
};

// The browser's key value for each key of the DOS key table.
struct BrowserKey {
  std::string_view name;
  LogicalKey key;
};
std::span<const BrowserKey> BrowserKeys();

// The DOS key string a browser key press gives: one character, or code 0 followed by the scan
// code for an extended key, through the DOS key table; empty for keys the program does not read and
// for browser shortcuts. `key` is the press's key value as the browser names it ("ArrowUp", "F2",
// "Enter", or the character typed). The keypad's cursor keys arrive with the cursor keys' names
// while Num Lock is off, so they need no case of their own. F11 and F12 stay the browser's (full
// screen, tools). Typed characters become code page 437; Ctrl or Alt alone make a shortcut, not a
// character, while both together (AltGr) type one.
std::string DosKeyForBrowserKey(std::string_view key, BrowserModifiers modifiers);

// Maps a position across a drawn screen (0 at its left or top edge, 1 at the far edge) to the
// screen unit under it, clamped to 0 .. units - 1.
int BrowserToDriver(double fraction, int units);

// The position in driver units without clamping (a press outside the screen or the driver's
// limits must not be counted); -1 left or above the screen.
int BrowserToDriverUnclamped(double fraction, int units);

}  // namespace veldo::host
