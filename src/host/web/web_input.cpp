// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/web/web_input.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "pc/cp437.h"
#include "pc/utf8.h"

namespace veldo::host {

namespace {

using K = LogicalKey;
constexpr BrowserKey kKeys[] = {
    {"ArrowUp", K::kUp},
    {"ArrowDown", K::kDown},
    {"ArrowLeft", K::kLeft},
    {"ArrowRight", K::kRight},
    {"Home", K::kHome},
    {"End", K::kEnd},
    {"PageUp", K::kPageUp},
    {"PageDown", K::kPageDown},
    {"Insert", K::kInsert},
    {"Delete", K::kDelete},
    {"F1", K::kF1},
    {"F2", K::kF2},
    {"F3", K::kF3},
    {"F4", K::kF4},
    {"F5", K::kF5},
    {"F6", K::kF6},
    {"F7", K::kF7},
    {"F8", K::kF8},
    {"F9", K::kF9},
    {"F10", K::kF10},
    {"Enter", K::kEnter},
    {"Escape", K::kEscape},
    {"Backspace", K::kBackspace},
    {"Tab", K::kTab},
};

// The one code point of a key value that holds a single character; -1 otherwise.
long SingleCodePoint(std::string_view utf8) {
  if (utf8.empty()) return -1;
  const pc::Utf8Char c = pc::DecodeUtf8(utf8);
  if (c.kind != pc::Utf8Char::Kind::kCodePoint || c.length != utf8.size()) return -1;
  return static_cast<long>(c.code_point);
}

}  // namespace

std::span<const BrowserKey> BrowserKeys() {
  return kKeys;
}

std::string DosKeyForBrowserKey(std::string_view key, BrowserModifiers modifiers) {
  if (modifiers.meta) return {};
  for (const BrowserKey& k : kKeys) {
    if (key != k.name) continue;
    // Combinations the program does not read stay the browser's.
    const auto dos = DosKeyFor(k.key, {modifiers.shift, modifiers.ctrl, modifiers.alt});
    return dos ? dos->Text() : std::string();
  }
  // Ctrl or Alt alone make a shortcut; both together (AltGr) type a character.
  if (modifiers.ctrl != modifiers.alt) return {};
  const long u = SingleCodePoint(key);
  if (u < 0) return {};
  const int code = pc::UnicodeToCp437(static_cast<char32_t>(u));
  if (code < 0) return {};
  return std::string(1, static_cast<char>(code));
}

int BrowserToDriverUnclamped(double fraction, int units) {
  if (units <= 0 || !std::isfinite(fraction)) return 0;
  const double unit = std::floor(fraction * units);
  if (unit < 0) return -1;
  if (unit > units) return units;
  return static_cast<int>(unit);
}

int BrowserToDriver(double fraction, int units) {
  if (units <= 0) return 0;
  return std::clamp(BrowserToDriverUnclamped(fraction, units), 0, units - 1);
}

}  // namespace veldo::host
