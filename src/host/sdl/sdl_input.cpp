// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/sdl/sdl_input.h"

#include "pc/cp437.h"
#include "pc/utf8.h"

namespace veldo::host {

namespace {

// The keypad's cursor-key meaning, used while Num Lock is off.
std::optional<SDL_Scancode> KeypadCursorKey(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_KP_8:
      return SDL_SCANCODE_UP;
    case SDL_SCANCODE_KP_2:
      return SDL_SCANCODE_DOWN;
    case SDL_SCANCODE_KP_4:
      return SDL_SCANCODE_LEFT;
    case SDL_SCANCODE_KP_6:
      return SDL_SCANCODE_RIGHT;
    case SDL_SCANCODE_KP_7:
      return SDL_SCANCODE_HOME;
    case SDL_SCANCODE_KP_1:
      return SDL_SCANCODE_END;
    case SDL_SCANCODE_KP_9:
      return SDL_SCANCODE_PAGEUP;
    case SDL_SCANCODE_KP_3:
      return SDL_SCANCODE_PAGEDOWN;
    case SDL_SCANCODE_KP_0:
      return SDL_SCANCODE_INSERT;
    case SDL_SCANCODE_KP_PERIOD:
      return SDL_SCANCODE_DELETE;
    default:
      return std::nullopt;
  }
}

using K = LogicalKey;
constexpr SdlKey kKeys[] = {
    {SDL_SCANCODE_UP, K::kUp},         {SDL_SCANCODE_DOWN, K::kDown},
    {SDL_SCANCODE_LEFT, K::kLeft},     {SDL_SCANCODE_RIGHT, K::kRight},
    {SDL_SCANCODE_HOME, K::kHome},     {SDL_SCANCODE_END, K::kEnd},
    {SDL_SCANCODE_PAGEUP, K::kPageUp}, {SDL_SCANCODE_PAGEDOWN, K::kPageDown},
    {SDL_SCANCODE_INSERT, K::kInsert}, {SDL_SCANCODE_DELETE, K::kDelete},
    {SDL_SCANCODE_F1, K::kF1},         {SDL_SCANCODE_F2, K::kF2},
    {SDL_SCANCODE_F3, K::kF3},         {SDL_SCANCODE_F4, K::kF4},
    {SDL_SCANCODE_F5, K::kF5},         {SDL_SCANCODE_F6, K::kF6},
    {SDL_SCANCODE_F7, K::kF7},         {SDL_SCANCODE_F8, K::kF8},
    {SDL_SCANCODE_F9, K::kF9},         {SDL_SCANCODE_F10, K::kF10},
    {SDL_SCANCODE_RETURN, K::kEnter},  {SDL_SCANCODE_KP_ENTER, K::kEnter},
    {SDL_SCANCODE_ESCAPE, K::kEscape}, {SDL_SCANCODE_BACKSPACE, K::kBackspace},
    {SDL_SCANCODE_TAB, K::kTab},
};

}  // namespace

std::span<const SdlKey> SdlKeys() {
  return kKeys;
}

std::optional<DosKey> DosKeyFromScancode(SDL_Scancode scancode, std::uint16_t modifiers) {
  if ((modifiers & KMOD_NUM) == 0) {
    if (auto cursor = KeypadCursorKey(scancode)) scancode = *cursor;
  }
  for (const SdlKey& k : kKeys) {
    if (k.scancode != scancode) continue;
    return DosKeyFor(k.key, {(modifiers & KMOD_SHIFT) != 0, (modifiers & KMOD_CTRL) != 0,
                             (modifiers & KMOD_ALT) != 0});
  }
  return std::nullopt;
}

bool IsFullScreenToggle(SDL_Scancode scancode, std::uint16_t modifiers) {
  return (modifiers & KMOD_ALT) != 0 &&
         (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER);
}

std::vector<std::uint8_t> TextToCp437(std::string_view utf8) {
  std::vector<std::uint8_t> out;
  while (!utf8.empty()) {
    const pc::Utf8Char c = pc::DecodeUtf8(utf8);
    if (c.kind == pc::Utf8Char::Kind::kIncomplete) break;  // a truncated last character
    utf8.remove_prefix(c.length);
    if (c.kind != pc::Utf8Char::Kind::kCodePoint) continue;
    const int code = pc::UnicodeToCp437(c.code_point);
    if (code >= 0) out.push_back(static_cast<std::uint8_t>(code));
  }
  return out;
}

}  // namespace veldo::host
