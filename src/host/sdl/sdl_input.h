// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "host/core/dos_keys.h"

namespace veldo::host {

// The window's key for each key of the DOS key table (some keys have two, as Enter).
struct SdlKey {
  SDL_Scancode scancode;
  LogicalKey key;
};
std::span<const SdlKey> SdlKeys();

// The DOS key a key press gives, from its scan code and the modifier state, through the DOS key
// table; nothing for keys that type characters (those arrive as text input) and for keys and
// combinations the program does not read. With Num Lock off the keypad gives the cursor keys, as
// on the PC.
std::optional<DosKey> DosKeyFromScancode(SDL_Scancode scancode, std::uint16_t modifiers);

// Whether a key press is the full-screen toggle (Alt+Enter) rather than input.
bool IsFullScreenToggle(SDL_Scancode scancode, std::uint16_t modifiers);

// The code page 437 characters of a piece of UTF-8 text input; characters the code page lacks
// and malformed sequences are dropped.
std::vector<std::uint8_t> TextToCp437(std::string_view utf8);

}  // namespace veldo::host
