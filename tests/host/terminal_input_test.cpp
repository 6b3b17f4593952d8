// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/terminal/input_decoder.h"
#include "host/terminal/terminal_description.h"
#include "pc/keyboard.h"
#include "pc/mouse_driver.h"
#include "support/stubs.h"

namespace veldo::host {
namespace {

using Clock = InputDecoder::Clock;
using namespace std::chrono_literals;

// The DOS key strings that a run of bytes produces, read in one piece.
std::vector<std::string> Keys(InputDecoder& decoder, const std::string& bytes,
                              Clock::time_point at = Clock::time_point{}) {
  std::vector<InputEvent> events;
  decoder.Feed(bytes, at, events);
  pc::Keyboard keyboard;
  for (const InputEvent& e : events) DeliverInput(e, keyboard, nullptr);
  std::vector<std::string> keys;
  while (!keyboard.Empty()) keys.push_back(keyboard.Take());
  return keys;
}

using testing::Ext;
std::string Chr(int c) {
  return std::string(1, static_cast<char>(c));
}

TEST(TerminalInputTest, DecodesByteSequencesIntoDosKeys) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> keys;
  };
  const std::vector<Case> cases = {
      {"printable", "aZ ~", {Chr('a'), Chr('Z'), Chr(' '), Chr('~')}},
      {"enter", "\r\n", {Chr(13), Chr(13)}},
      {"backspace tab", std::string("\x7f\x08\t"), {Chr(8), Chr(8), Chr(9)}},
      {"other controls dropped", std::string("\x01\x13q"), {Chr('q')}},
      {"csi cursor", "\x1b[A\x1b[B\x1b[D\x1b[C", {Ext(72), Ext(80), Ext(75), Ext(77)}},
      {"ss3 cursor", "\x1bOA\x1bOB\x1bOD\x1bOC", {Ext(72), Ext(80), Ext(75), Ext(77)}},
      {"home end", "\x1b[H\x1b[F\x1bOH\x1bOF", {Ext(71), Ext(79), Ext(71), Ext(79)}},
      {"tilde home end", "\x1b[1~\x1b[4~\x1b[7~\x1b[8~", {Ext(71), Ext(79), Ext(71), Ext(79)}},
      {"ins del pgup pgdn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {Ext(82), Ext(83), Ext(73), Ext(81)}},
      {"ss3 f1-f4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {Ext(59), Ext(60), Ext(61), Ext(62)}},
      {"csi f1-f5",
       "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
       {Ext(59), Ext(60), Ext(61), Ext(62), Ext(63)}},
      {"csi f6-f10",
       "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
       {Ext(64), Ext(65), Ext(66), Ext(67), Ext(68)}},
      {"ctrl arrows", "\x1b[1;5D\x1b[1;5C", {Ext(115), Ext(116)}},
      {"keypad enter", "\x1bOM", {Chr(13)}},
      {"utf-8 to code page", "\xc3\xa9\xe2\x96\x91\xc3\x9f", {Chr(0x82), Chr(0xB0), Chr(0xE1)}},
      {"utf-8 without a code dropped", "\xe2\x82\xacx", {Chr('x')}},
      // A typed symbol whose code is a control code must not act as Enter or ESC.
      {"symbols of control codes dropped", "\xe2\x99\xaa\xe2\x86\x90y", {Chr('y')}},
      {"invalid utf-8 dropped", "\xff\xc3(z", {Chr('('), Chr('z')}},
      {"unknown csi dropped whole", "\x1b[1;2A\x1b[99;99xq", {Chr('q')}},
      {"unknown ss3 dropped whole", "\x1bOzq", {Chr('q')}},
      {"broken csi dropped", "\x1b[12\x1b[A", {Ext(72)}},
      {"esc before a letter", "\x1bq", {Chr(27), Chr('q')}},
      {"esc before a sequence", "\x1b\x1b[A", {Chr(27), Ext(72)}},
  };
  for (const Case& c : cases) {
    InputDecoder decoder;
    EXPECT_EQ(Keys(decoder, c.bytes), c.keys) << c.name;
    EXPECT_FALSE(decoder.Pending()) << c.name;
  }
}

TEST(TerminalInputTest, SequencesSplitAcrossReadsDecodeAsOneKey) {
  const std::vector<std::pair<std::string, std::string>> cases = {{"\x1b[1;5D", Ext(115)},
                                                                  {"\x1b[21~", Ext(68)},
                                                                  {"\x1bOP", Ext(59)},
                                                                  {"\xe2\x95\x94", Chr(0xC9)},
                                                                  {"\x1b[<0;5;7M", ""}};
  for (const auto& [bytes, key] : cases) {
    for (std::size_t split = 1; split < bytes.size(); ++split) {
      InputDecoder decoder;
      const auto t0 = Clock::time_point{} + 1s;
      auto first = Keys(decoder, bytes.substr(0, split), t0);
      EXPECT_TRUE(first.empty()) << split;
      EXPECT_TRUE(decoder.Pending());
      auto second = Keys(decoder, bytes.substr(split), t0 + 5ms);
      EXPECT_EQ(second, key.empty() ? std::vector<std::string>{} : std::vector{key})
          << "split at " << split;
      EXPECT_FALSE(decoder.Pending());
    }
  }
}

TEST(TerminalInputTest, AnOverlongSequenceIsDroppedWholeHoweverItIsCut) {
  // Parameter bytes, or parameter and intermediate bytes, past any real key or mouse report.
  for (const std::string& noise : {"\x1b[" + std::string(70, '1') + "A",
                                   "\x1b[" + std::string(40, '2') + std::string(40, ' ') + "~"}) {
    const std::string bytes = noise + "q";
    for (std::size_t split = 1; split < bytes.size(); ++split) {
      InputDecoder decoder;
      const auto t0 = Clock::time_point{} + 1s;
      auto keys = Keys(decoder, bytes.substr(0, split), t0);
      const auto rest = Keys(decoder, bytes.substr(split), t0 + 5ms);
      keys.insert(keys.end(), rest.begin(), rest.end());
      EXPECT_EQ(keys, std::vector{Chr('q')}) << "split at " << split;
    }
  }
  // After a pause as long as the delay, the bytes are keys of their own again.
  InputDecoder decoder;
  const auto t0 = Clock::time_point{} + 1s;
  EXPECT_TRUE(Keys(decoder, "\x1b[" + std::string(70, '1'), t0).empty());
  EXPECT_EQ(Keys(decoder, "12", t0 + InputDecoder::kDefaultEscapeDelay),
            (std::vector{Chr('1'), Chr('2')}));
}

TEST(TerminalInputTest, LoneEscIsEscOnlyAfterTheDelay) {
  InputDecoder decoder;
  const auto t0 = Clock::time_point{} + 1s;
  std::vector<InputEvent> events;
  decoder.Feed("\x1b", t0, events);
  decoder.Flush(t0 + 10ms, events);
  EXPECT_TRUE(events.empty());
  EXPECT_GT(decoder.TimeUntilFlush(t0 + 10ms).count(), 0);
  decoder.Flush(t0 + InputDecoder::kDefaultEscapeDelay, events);
  EXPECT_EQ(events, std::vector{InputEvent::Char(27)});
  EXPECT_FALSE(decoder.Pending());

  // A late '[' after a lone ESC is the ESC key and then '[' typed, not the start of a sequence.
  events.clear();
  decoder.Feed("\x1b", t0, events);
  decoder.Feed("[A", t0 + 200ms, events);
  EXPECT_EQ(events,
            (std::vector{InputEvent::Char(27), InputEvent::Char('['), InputEvent::Char('A')}));

  // An unfinished sequence that never completes is dropped, never typed.
  events.clear();
  decoder.Feed("\x1b[1;", t0, events);
  decoder.Flush(t0 + 100ms, events);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(decoder.Pending());
}

// A key that arrives in two pieces over a slow link is still one key, within the delay.
TEST(TerminalInputTest, ArrowSplitOverASlowLinkIsOneKey) {
  struct Case {
    const char* escdelay;
    std::chrono::milliseconds gap;
    bool one_key;
  };
  const Case cases[] = {{nullptr, 40ms, true},   {"", 90ms, true},      {"abc", 40ms, true},
                        {"-5", 40ms, true},      {"99999", 40ms, true}, {"200", 150ms, true},
                        {nullptr, 150ms, false}, {"25", 40ms, false},   {"0", 1ms, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.escdelay ? c.escdelay : "(unset)") + " " +
                 std::to_string(c.gap.count()) + "ms");
    InputDecoder decoder;
    decoder.SetEscapeDelay(EscapeDelayFromEnvironment(c.escdelay));
    const auto t0 = Clock::time_point{} + 1s;
    std::vector<InputEvent> events;
    decoder.Feed("\x1b", t0, events);
    decoder.Flush(t0 + c.gap, events);
    decoder.Feed("[A", t0 + c.gap, events);
    if (c.one_key) {
      EXPECT_EQ(events, std::vector{InputEvent::Extended(scan::kUp)});
    } else {
      EXPECT_EQ(events.front(), InputEvent::Char(27));
    }
  }
}

TEST(TerminalInputTest, TerminalDescriptionKeysAddToTheDefaults) {
  InputDecoder decoder;
  decoder.AddKey("\x1b[[A", InputEvent::Extended(59));  // a console's F1
  decoder.AddKey("\x1bOd", InputEvent::Extended(115));  // an rxvt Ctrl+Left
  decoder.AddKey("\x7f", InputEvent::Extended(83));     // "delete" as DEL: ignored
  EXPECT_EQ(Keys(decoder, "\x1b[[A\x1bOd\x7f\x1b[A"),
            (std::vector{Ext(59), Ext(115), Chr(8), Ext(72)}));
}

TEST(TerminalInputTest, SgrMouseReportsDriveTheDriver) {
  pc::MouseDriver mouse;
  mouse.Install(2);
  mouse.Reset(640, 200);
  pc::Keyboard keyboard;
  InputDecoder decoder;
  auto feed = [&](const std::string& bytes) {
    std::vector<InputEvent> events;
    decoder.Feed(bytes, Clock::time_point{}, events);
    for (const InputEvent& e : events) DeliverInput(e, keyboard, &mouse);
  };

  feed("\x1b[<35;11;4M");  // motion, no button: column 11, row 4
  EXPECT_EQ(mouse.X(), 80);
  EXPECT_EQ(mouse.Y(), 24);
  EXPECT_EQ(mouse.PendingPresses(0), 0);

  feed("\x1b[<0;21;6M");  // left press
  EXPECT_EQ(mouse.PendingPresses(0), 1);
  EXPECT_TRUE(mouse.Held(0));
  feed("\x1b[<32;22;6M\x1b[<32;23;6M");  // dragging: moves, counts no press
  EXPECT_EQ(mouse.PendingPresses(0), 1);
  EXPECT_EQ(mouse.X(), 176);
  feed("\x1b[<0;23;6m");  // release
  EXPECT_FALSE(mouse.Held(0));
  const auto reading = mouse.ReadPresses(0);
  EXPECT_EQ(reading.count, 1);
  EXPECT_EQ(reading.x, 160);
  EXPECT_EQ(reading.y, 40);

  feed("\x1b[<2;1;1M");  // right press is driver button 1, at the origin
  EXPECT_EQ(mouse.PendingPresses(1), 1);
  EXPECT_TRUE(mouse.Held(1));
  EXPECT_EQ(mouse.X(), 0);
  feed("\x1b[<2;1;1m");
  EXPECT_FALSE(mouse.Held(1));

  feed("\x1b[<1;5;5M\x1b[<1;5;5m\x1b[<64;5;5M\x1b[<65;5;5M");  // middle and wheel: no presses
  EXPECT_EQ(mouse.PendingPresses(0), 0);
  EXPECT_EQ(mouse.PendingPresses(1), 1);

  // Beyond the screen: the pointer stays at the edge of the driver's limits, and the press,
  // aimed at nothing the screen shows, is not counted.
  feed("\x1b[<0;900;900M");
  EXPECT_EQ(mouse.X(), 639);
  EXPECT_EQ(mouse.Y(), 199);
  EXPECT_EQ(mouse.PendingPresses(0), 0);

  feed("\x1b[<0;1M\x1b[<0;0;0M\x1b[<;;M");  // malformed or off the screen: nothing typed
  EXPECT_EQ(mouse.PendingPresses(0), 0);
  EXPECT_TRUE(keyboard.Empty());
}

// The driver confines the pointer (a menu's box); a press the person made outside it is not
// pulled onto the nearest item.
TEST(TerminalInputTest, PressesOutsideTheLimitsAreNotCounted) {
  struct Case {
    const char* report;
    bool counted;
    int x, y;  // where the pointer shows
  };
  const Case cases[] = {
      {"\x1b[<0;11;6M", true, 80, 40},   {"\x1b[<0;21;11M", true, 160, 80},
      {"\x1b[<0;10;6M", false, 80, 40},  {"\x1b[<0;22;6M", false, 160, 40},
      {"\x1b[<0;15;5M", false, 112, 40}, {"\x1b[<0;15;12M", false, 112, 80},
      {"\x1b[<2;1;1M", false, 80, 40},   {"\x1b[<0;80;25M", false, 160, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report + 1);
    pc::MouseDriver mouse;
    mouse.Install(2);
    mouse.Reset(640, 200);
    mouse.SetHorizontalLimits(80, 160);
    mouse.SetVerticalLimits(40, 80);
    pc::Keyboard keyboard;
    InputDecoder decoder;
    std::vector<InputEvent> events;
    decoder.Feed(c.report, Clock::time_point{}, events);
    for (const InputEvent& e : events) DeliverInput(e, keyboard, &mouse);
    EXPECT_EQ(mouse.PendingPresses(0) + mouse.PendingPresses(1), c.counted ? 1 : 0);
    EXPECT_EQ(mouse.X(), c.x);
    EXPECT_EQ(mouse.Y(), c.y);
  }
}

TEST(TerminalInputTest, MouseSupportFollowsTheTerminalName) {
  struct Case {
    const char* term;
    bool declares_mouse;
    bool expected;
  };
  const Case cases[] = {
      {"xterm-256color", true, true},
      {"tmux-256color", true, true},
      {"screen.xterm-256color", false, true},
      {"alacritty", false, true},
      {"foot", false, true},
      {"vt100", false, false},
      {"stx", false, false},
      {"linux", true, false},
      {"dumb", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SupportsSgrMouse(c.term, c.declares_mouse), c.expected) << c.term;
  }
}

}  // namespace
}  // namespace veldo::host
