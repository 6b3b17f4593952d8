// SPDX-License-Identifier: GPL-3.0-or-later
// The one table of the PC keys the program reads that are not typed characters: a key of the
// keyboard, held with Shift, Ctrl or Alt, and the DOS key code the program gets for it. Every
// host turns its own key events into a key and modifiers and looks the code up here, so that
// the terminal, the window, the browser page and the runner give the same codes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace veldo::host {

// A key of the keyboard, by what it is, not by what any device calls it.
enum class LogicalKey : std::uint8_t {
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kInsert,
  kDelete,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kEnter,
  kEscape,
  kBackspace,
  kTab,
};

struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool operator==(const KeyModifiers&) const = default;
};

// A DOS key code: one character, or code 0 followed by a scan code for an extended key.
struct DosKey {
  bool extended = false;
  std::uint8_t code = 0;
  bool operator==(const DosKey&) const = default;
  // The key as the keyboard buffer holds it: one character, or NUL and the scan code.
  std::string Text() const;
};

struct DosKeyEntry {
  LogicalKey key;
  KeyModifiers modifiers;
  DosKey dos;
  std::string_view name;  // the key's name in the runner's scripts, as in CTRL-HOME
};

// Every key and modifier combination the program reads, each once.
std::span<const DosKeyEntry> DosKeyTable();

// The DOS key for a key held with modifiers: the table's entry; else, with Shift alone, the
// key's plain code (the PC gives the cursor and function keys the same codes with Shift);
// nothing for Ctrl or Alt combinations the program does not read.
std::optional<DosKey> DosKeyFor(LogicalKey key, KeyModifiers modifiers);

}  // namespace veldo::host
