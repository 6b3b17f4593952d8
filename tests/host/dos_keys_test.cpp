// SPDX-License-Identifier: GPL-3.0-or-later
// The one DOS key table, walked through every host's mapping: each key and modifier combination
// the program reads gives the same code from the window, the browser page, the terminal and the
// runner's scripts.

#include "host/core/dos_keys.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "host/headless/headless_host.h"
#include "host/sdl/sdl_input.h"
#include "host/terminal/input_decoder.h"
#include "host/web/web_input.h"
#include "pc/keyboard.h"

namespace veldo::host {
namespace {

// What the terminal decoder makes of the bytes, as a key string ("" for none or several).
std::string TerminalKey(const std::string& bytes) {
  InputDecoder decoder;
  std::vector<InputEvent> events;
  const InputDecoder::Clock::time_point start{};
  decoder.Feed(bytes, start, events);
  decoder.Flush(start + std::chrono::seconds(1), events);  // a lone ESC is decided
  if (events.size() != 1) return {};
  pc::Keyboard keys;
  DeliverInput(events[0], keys, nullptr);
  return keys.Take();
}

TEST(DosKeyTable, EveryHostGivesEveryKeyOfTheTable) {
  // The keys a terminal sends as one byte rather than a sequence.
  const std::vector<std::pair<LogicalKey, std::string>> terminal_bytes = {
      {LogicalKey::kEnter, "\r"},
      {LogicalKey::kEscape, "\x1b"},
      {LogicalKey::kBackspace, "\x7f"},
      {LogicalKey::kTab, "\t"}};
  const std::vector<TerminalKeySequence> sequences = TerminalKeySequences();
  for (const DosKeyEntry& e : DosKeyTable()) {
    SCOPED_TRACE(std::string(e.name));
    const std::string want = e.dos.Text();
    EXPECT_EQ(DosKeyFor(e.key, e.modifiers), e.dos);

    int sdl = 0;
    for (const SdlKey& k : SdlKeys()) {
      if (k.key != e.key) continue;
      const std::uint16_t mods = (e.modifiers.shift ? KMOD_LSHIFT : 0) |
                                 (e.modifiers.ctrl ? KMOD_LCTRL : 0) |
                                 (e.modifiers.alt ? KMOD_LALT : 0);
      EXPECT_EQ(DosKeyFromScancode(k.scancode, mods), e.dos) << SDL_GetScancodeName(k.scancode);
      ++sdl;
    }
    EXPECT_GT(sdl, 0) << "the window has the key";

    int browser = 0;
    for (const BrowserKey& k : BrowserKeys()) {
      if (k.key != e.key) continue;
      BrowserModifiers mods;
      mods.shift = e.modifiers.shift;
      mods.ctrl = e.modifiers.ctrl;
      mods.alt = e.modifiers.alt;
      EXPECT_EQ(DosKeyForBrowserKey(k.name, mods), want) << k.name;
      ++browser;
    }
    EXPECT_GT(browser, 0) << "the browser page has the key";

    int terminal = 0;
    for (const TerminalKeySequence& s : sequences) {
      if (s.key != e.key || s.modifiers != e.modifiers) continue;
      EXPECT_EQ(TerminalKey(s.sequence), want) << ::testing::PrintToString(s.sequence);
      ++terminal;
    }
    if (e.modifiers == KeyModifiers{}) {
      for (const auto& [key, bytes] : terminal_bytes) {
        if (key != e.key) continue;
        EXPECT_EQ(TerminalKey(bytes), want) << ::testing::PrintToString(bytes);
        ++terminal;
      }
    }
    EXPECT_GT(terminal, 0) << "the terminal has the key";

    std::vector<Step> steps;
    ASSERT_TRUE(ParseStep(std::string(e.name), steps).Ok());
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].key, want) << "the runner's name";
  }
}

TEST(DosKeyTable, CombinationsOutsideTheTable) {
  const KeyModifiers shift{true, false, false}, ctrl{false, true, false}, alt{false, false, true},
      ctrl_alt{false, true, true};
  struct Case {
    LogicalKey key;
    KeyModifiers modifiers;
    std::optional<DosKey> want;
  };
  const std::vector<Case> cases = {
      // Shift leaves the cursor and function keys as they are.
      {LogicalKey::kUp, shift, DosKey{true, 72}},
      {LogicalKey::kF1, shift, DosKey{true, 59}},
      {LogicalKey::kEnter, shift, DosKey{false, 13}},
      // Ctrl and Alt combinations the program does not read give nothing.
      {LogicalKey::kUp, ctrl, std::nullopt},
      {LogicalKey::kF2, alt, std::nullopt},
      {LogicalKey::kEnter, alt, std::nullopt},
      {LogicalKey::kLeft, ctrl_alt, std::nullopt},
      {LogicalKey::kTab, KeyModifiers{true, true, false}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DosKeyFor(c.key, c.modifiers), c.want) << static_cast<int>(c.key);
  }
  // Every entry is there once.
  const auto table = DosKeyTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    for (std::size_t j = i + 1; j < table.size(); ++j) {
      EXPECT_FALSE(table[i].key == table[j].key && table[i].modifiers == table[j].modifiers)
          << table[i].name << " " << table[j].name;
      EXPECT_NE(table[i].name, table[j].name);
    }
  }
}

}  // namespace
}  // namespace veldo::host
