// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/terminal/terminal_description.h"

#include <array>

// The terminfo header defines macros with short everyday names; it comes last and only here.
#include <term.h>

namespace veldo::host {
namespace {

// Loads a terminal's control strings, key sequences and features from the terminfo database and
// judges by name and description what it can do. LoadTerminalDescription makes the entry current
// with setupterm, and StringCapability and Take then read from that current entry, so they work
// only between setupterm and del_curterm. The two predicates below need no loaded entry: they use
// the name and values already copied out.
struct KeyCapability {
  const char* name;
  LogicalKey key;
  KeyModifiers modifiers;
};

using K = LogicalKey;
constexpr KeyModifiers kPlain{}, kShift{true, false, false}, kCtrl{false, true, false};
constexpr KeyCapability kKeyCapabilities[] = {
    {"kcuu1", K::kUp, kPlain},     {"kcud1", K::kDown, kPlain},   {"kcub1", K::kLeft, kPlain},
    {"kcuf1", K::kRight, kPlain},  {"khome", K::kHome, kPlain},   {"kend", K::kEnd, kPlain},
    {"kich1", K::kInsert, kPlain}, {"kdch1", K::kDelete, kPlain}, {"kpp", K::kPageUp, kPlain},
    {"knp", K::kPageDown, kPlain}, {"kf1", K::kF1, kPlain},       {"kf2", K::kF2, kPlain},
    {"kf3", K::kF3, kPlain},       {"kf4", K::kF4, kPlain},       {"kf5", K::kF5, kPlain},
    {"kf6", K::kF6, kPlain},       {"kf7", K::kF7, kPlain},       {"kf8", K::kF8, kPlain},
    {"kf9", K::kF9, kPlain},       {"kf10", K::kF10, kPlain},     {"kLFT5", K::kLeft, kCtrl},
    {"kRIT5", K::kRight, kCtrl},   {"kcbt", K::kTab, kShift},     {"kent", K::kEnter, kPlain},
    {"kHOM5", K::kHome, kCtrl},    {"kEND5", K::kEnd, kCtrl},
};

// A string capability, or nothing when the description lacks it.
const char* StringCapability(const char* name) {
  // tigetstr gives null for an absent capability and the pointer value -1 for a name that is not a
  // string capability, so -1 must be ruled out before the first character is read.
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1) || *value == '\0') {
    return nullptr;
  }
  return value;
}

// Leaves the field as it was when the capability is missing, which is how the defaults survive.
void Take(const char* name, std::string& field) {
  if (const char* value = StringCapability(name)) field = value;
}

// Matches a whole family name or one followed by a separator: "xterm-256color" is of family
// "xterm", but "xterms" is not.
bool NameIs(std::string_view term, std::string_view family) {
  if (!term.starts_with(family)) return false;
  if (term.size() == family.size()) return true;
  const char next = term[family.size()];
  return next == '-' || next == '.' || next == '+';
}

}  // namespace

TerminalDescription LoadTerminalDescription(const std::string& term) {
  TerminalDescription d;
  if (term.empty()) return d;
  int status = 0;
  // With a status pointer, setupterm returns an error for an unknown name; with null it would
  // print a message and exit the process.
  if (setupterm(term.c_str(), 1, &status) != 0) return d;
  d.found = true;
  Take("smcup", d.enter_alternate_screen);
  Take("rmcup", d.leave_alternate_screen);
  Take("smkx", d.keypad_transmit);
  Take("rmkx", d.keypad_normal);
  Take("civis", d.hide_cursor);
  Take("cnorm", d.show_cursor);
  // The xterm defaults must go first, since Take would keep them for a terminal that declares no
  // line drawing.
  d.enter_line_drawing.clear();
  d.leave_line_drawing.clear();
  d.line_drawing.clear();
  Take("smacs", d.enter_line_drawing);
  Take("rmacs", d.leave_line_drawing);
  Take("enacs", d.enable_line_drawing);
  Take("acsc", d.line_drawing);
  d.cursor_addressing = StringCapability("cup") != nullptr;
  if (const int colours = tigetnum("colors"); colours > 0) d.colours = colours;
  for (const KeyCapability& k : kKeyCapabilities) {
    const char* value = StringCapability(k.name);
    const auto key = DosKeyFor(k.key, k.modifiers);
    // A key without a DOS meaning is skipped even if declared.
    if (value != nullptr && key) d.keys.emplace_back(value, EventFor(*key));
  }
  d.declares_mouse = StringCapability("kmous") != nullptr;
  d.erases_with_background = tigetflag("bce") > 0;
  // Everything is copied out; the loaded description is not kept.
  del_curterm(cur_term);
  return d;
}

bool CanPlaceCursor(std::string_view term, const TerminalDescription& description) {
  // Tested before found, or a "dumb" missing from the database would pass as unknown.
  if (NameIs(term, "dumb")) return false;
  return !description.found || description.cursor_addressing;
}

bool SupportsSgrMouse(std::string_view term, bool declares_mouse) {
  if (term.empty() || NameIs(term, "dumb") || NameIs(term, "linux") || NameIs(term, "cons25")) {
    return false;
  }
  if (declares_mouse) return true;
  // Short names such as "st" are workable here because NameIs demands a separator or the end after
  // them.
  constexpr std::array<std::string_view, 17> kFamilies = {
      "xterm", "tmux",    "screen", "rxvt", "urxvt", "alacritty", "foot",    "kitty", "wezterm",
      "st",    "konsole", "gnome",  "vte",  "putty", "iterm2",    "contour", "mlterm"};
  for (std::string_view family : kFamilies) {
    if (NameIs(term, family)) return true;
  }
  return false;
}

}  // namespace veldo::host
