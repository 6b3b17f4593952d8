// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/core/dos_keys.h"

#include "pc/keys.h"

namespace veldo::host {
namespace {

using K = LogicalKey;
constexpr KeyModifiers kPlain{}, kShift{true, false, false}, kCtrl{false, true, false};

constexpr DosKey Ext(std::uint8_t scan) {
  return {true, scan};
}
constexpr DosKey Chr(char c) {
  return {false, static_cast<std::uint8_t>(c)};
}

using namespace pc::scan;
constexpr DosKeyEntry kTable[] = {
    {K::kUp, kPlain, Ext(kUp), "UP"},
    {K::kDown, kPlain, Ext(kDown), "DOWN"},
    {K::kLeft, kPlain, Ext(kLeft), "LEFT"},
    {K::kRight, kPlain, Ext(kRight), "RIGHT"},
    {K::kHome, kPlain, Ext(kHome), "HOME"},
    {K::kEnd, kPlain, Ext(kEnd), "END"},
    {K::kPageUp, kPlain, Ext(kPageUp), "PGUP"},
    {K::kPageDown, kPlain, Ext(kPageDown), "PGDN"},
    {K::kInsert, kPlain, Ext(kInsert), "INS"},
    {K::kDelete, kPlain, Ext(kDelete), "DEL"},
    {K::kF1, kPlain, Ext(kF1), "F1"},
    {K::kF2, kPlain, Ext(kF1 + 1), "F2"},
    {K::kF3, kPlain, Ext(kF1 + 2), "F3"},
    {K::kF4, kPlain, Ext(kF1 + 3), "F4"},
    {K::kF5, kPlain, Ext(kF1 + 4), "F5"},
    {K::kF6, kPlain, Ext(kF1 + 5), "F6"},
    {K::kF7, kPlain, Ext(kF1 + 6), "F7"},
    {K::kF8, kPlain, Ext(kF1 + 7), "F8"},
    {K::kF9, kPlain, Ext(kF1 + 8), "F9"},
    {K::kF10, kPlain, Ext(kF10), "F10"},
    {K::kEnter, kPlain, Chr(pc::key::kEnter), "ENTER"},
    {K::kEscape, kPlain, Chr(pc::key::kEscape), "ESC"},
    {K::kBackspace, kPlain, Chr(pc::key::kBackspace), "BS"},
    {K::kTab, kPlain, Chr(pc::key::kTab), "TAB"},
    {K::kTab, kShift, Ext(kShiftTab), "SHIFT-TAB"},
    {K::kLeft, kCtrl, Ext(kCtrlLeft), "CTRL-LEFT"},
    {K::kRight, kCtrl, Ext(kCtrlRight), "CTRL-RIGHT"},
    {K::kHome, kCtrl, Ext(kCtrlHome), "CTRL-HOME"},
    {K::kEnd, kCtrl, Ext(kCtrlEnd), "CTRL-END"},
};

const DosKeyEntry* Find(LogicalKey key, KeyModifiers modifiers) {
  for (const DosKeyEntry& e : kTable) {
    if (e.key == key && e.modifiers == modifiers) return &e;
  }
  return nullptr;
}

}  // namespace

std::string DosKey::Text() const {
  return extended ? pc::ExtendedKey(code) : std::string(1, static_cast<char>(code));
}

std::span<const DosKeyEntry> DosKeyTable() {
  return kTable;
}

std::optional<DosKey> DosKeyFor(LogicalKey key, KeyModifiers modifiers) {
  if (const DosKeyEntry* e = Find(key, modifiers)) return e->dos;
  if (modifiers.ctrl || modifiers.alt || !modifiers.shift) return std::nullopt;
  if (const DosKeyEntry* e = Find(key, kPlain)) return e->dos;
  return std::nullopt;
}

}  // namespace veldo::host
