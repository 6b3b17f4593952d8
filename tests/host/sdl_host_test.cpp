// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/sdl/sdl_host.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "host/core/address_sanitizer.h"
#include "host/picture/screen_state.h"
#include "host/sdl/sdl_input.h"
#include "support/stubs.h"

#if VELDO_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

namespace veldo::host {
namespace {

using veldo::testing::EmptyDisk;
using veldo::testing::IdleHost;
using veldo::testing::NullPrinter;

void ExpectRect(const DrawRect& got, const DrawRect& want) {
  EXPECT_EQ(got.x, want.x);
  EXPECT_EQ(got.y, want.y);
  EXPECT_EQ(got.w, want.w);
  EXPECT_EQ(got.h, want.h);
}

TEST(SdlHostGeometry, FitFourThreeCentresTheLargestFourByThreeRectangle) {
  struct Case {
    int w, h;
    DrawRect want;
  };
  const Case cases[] = {
      {960, 720, {0, 0, 960, 720}},        // exact 4:3
      {1280, 1024, {0, 32, 1280, 960}},    // taller: bars above and below
      {1920, 1080, {240, 0, 1440, 1080}},  // wider: bars left and right
      {641, 480, {0, 0, 640, 480}},        // one spare column stays on the right
      {0, 600, {0, 0, 0, 0}},              // minimised window
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
    ExpectRect(FitFourThree(c.w, c.h), c.want);
  }
}

TEST(SdlHostGeometry, WindowToDriverMapsThroughTheDrawRectangleAndClamps) {
  struct Case {
    int window_w, window_h, wx, wy, screen_w, screen_h, want_x, want_y;
  };
  const Case cases[] = {
      // Exact 4:3 window, EGA screen: corners and middle.
      {960, 720, 0, 0, 640, 350, 0, 0},
      {960, 720, 959, 719, 640, 350, 639, 349},
      {960, 720, 480, 360, 640, 350, 320, 175},
      // Tall window (bars of 32 above and below): the bars clamp to the edges.
      {1280, 1024, 0, 32, 640, 350, 0, 0},
      {1280, 1024, 1279, 991, 640, 350, 639, 349},
      {1280, 1024, 640, 5, 640, 350, 320, 0},
      {1280, 1024, 640, 1020, 640, 350, 320, 349},
      // Wide window (bars of 240 left and right), text mode's 640 x 200 units.
      {1920, 1080, 240, 0, 640, 200, 0, 0},
      {1920, 1080, 1679, 1079, 640, 200, 639, 199},
      {1920, 1080, 10, 540, 640, 200, 0, 100},
      {1920, 1080, 1900, 540, 640, 200, 639, 100},
      // Window smaller than the screen: the last pixel still reaches the last unit.
      {320, 240, 319, 239, 640, 480, 639, 479},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.window_w << "x" << c.window_h << " at " << c.wx << "," << c.wy);
    int x = -1, y = -1;
    WindowToDriver(FitFourThree(c.window_w, c.window_h), c.wx, c.wy, c.screen_w, c.screen_h, x, y);
    EXPECT_EQ(x, c.want_x);
    EXPECT_EQ(y, c.want_y);
  }
}

TEST(SdlHostInput, ScancodesGiveDosKeys) {
  struct Case {
    SDL_Scancode scancode;
    std::uint16_t mod;
    std::optional<DosKey> want;
  };
  const auto ch = [](std::uint8_t c) { return std::optional<DosKey>(DosKey{false, c}); };
  const auto ext = [](std::uint8_t s) { return std::optional<DosKey>(DosKey{true, s}); };
  const Case cases[] = {
      {SDL_SCANCODE_RETURN, KMOD_NONE, ch(13)},
      {SDL_SCANCODE_KP_ENTER, KMOD_NUM, ch(13)},
      {SDL_SCANCODE_ESCAPE, KMOD_NONE, ch(27)},
      {SDL_SCANCODE_BACKSPACE, KMOD_NONE, ch(8)},
      {SDL_SCANCODE_TAB, KMOD_NONE, ch(9)},
      {SDL_SCANCODE_UP, KMOD_NONE, ext(72)},
      {SDL_SCANCODE_DOWN, KMOD_NONE, ext(80)},
      {SDL_SCANCODE_LEFT, KMOD_NONE, ext(75)},
      {SDL_SCANCODE_RIGHT, KMOD_SHIFT, ext(77)},
      {SDL_SCANCODE_LEFT, KMOD_LCTRL, ext(115)},
      {SDL_SCANCODE_RIGHT, KMOD_RCTRL, ext(116)},
      {SDL_SCANCODE_HOME, KMOD_NONE, ext(71)},
      {SDL_SCANCODE_END, KMOD_NONE, ext(79)},
      {SDL_SCANCODE_INSERT, KMOD_NONE, ext(82)},
      {SDL_SCANCODE_DELETE, KMOD_NONE, ext(83)},
      {SDL_SCANCODE_PAGEUP, KMOD_NONE, ext(73)},
      {SDL_SCANCODE_PAGEDOWN, KMOD_NONE, ext(81)},
      {SDL_SCANCODE_F1, KMOD_NONE, ext(59)},
      {SDL_SCANCODE_F10, KMOD_NONE, ext(68)},
      {SDL_SCANCODE_F11, KMOD_NONE, std::nullopt},
      // Typing keys come as text input, never from the key press as well.
      {SDL_SCANCODE_A, KMOD_NONE, std::nullopt},
      {SDL_SCANCODE_SPACE, KMOD_NONE, std::nullopt},
      // The keypad: cursor keys with Num Lock off, digits (as text) with it on.
      {SDL_SCANCODE_KP_8, KMOD_NONE, ext(72)},
      {SDL_SCANCODE_KP_4, KMOD_CTRL, ext(115)},
      {SDL_SCANCODE_KP_PERIOD, KMOD_NONE, ext(83)},
      {SDL_SCANCODE_KP_8, KMOD_NUM, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetScancodeName(c.scancode));
    EXPECT_EQ(DosKeyFromScancode(c.scancode, c.mod), c.want);
  }
  EXPECT_TRUE(IsFullScreenToggle(SDL_SCANCODE_RETURN, KMOD_LALT));
  EXPECT_TRUE(IsFullScreenToggle(SDL_SCANCODE_KP_ENTER, KMOD_RALT));
  EXPECT_FALSE(IsFullScreenToggle(SDL_SCANCODE_RETURN, KMOD_NONE));
}

TEST(SdlHostInput, TextInputBecomesCodePage437) {
  using Bytes = std::vector<std::uint8_t>;
  EXPECT_EQ(TextToCp437("a Z"), (Bytes{'a', ' ', 'Z'}));
  EXPECT_EQ(TextToCp437("\xC3\xA9\xC3\x9F"), (Bytes{130, 225}));  // e acute, sharp s
  EXPECT_EQ(TextToCp437("x\xE2\x82\xACy"), (Bytes{'x', 'y'}));    // euro sign: none
  EXPECT_EQ(TextToCp437("\x80q\xC3"), (Bytes{'q'}));              // stray and cut bytes
  EXPECT_EQ(TextToCp437("\xC0\xA1!"), (Bytes{'!'}));              // overlong form
}

TEST(SdlHostScreen, KeyChangesExactlyWhenThePictureDoes) {
  IdleHost host;
  EmptyDisk disk;
  NullPrinter printer;
  pc::Machine m(host, disk, printer);
  m.Mouse().Install(2);
  m.SelectMode(pc::ScreenMode::kEga640x350);
  m.Mouse().Reset(640, 350);

  ScreenKey before = CurrentScreenKey(m);
  m.Mouse().HostMove(10, 10);  // hidden pointer: nothing to redraw
  EXPECT_EQ(CurrentScreenKey(m), before);
  m.Display().SetPageOffset(80);  // page flip touches no memory but shows other rows
  EXPECT_NE(CurrentScreenKey(m), before);
  before = CurrentScreenKey(m);
  m.Mouse().Show();
  EXPECT_NE(CurrentScreenKey(m), before);
  before = CurrentScreenKey(m);
  m.Mouse().HostMove(11, 10);
  EXPECT_NE(CurrentScreenKey(m), before);

  m.SelectMode(pc::ScreenMode::kText80x25);
  before = CurrentScreenKey(m);
  m.Mouse().HostMove(12, 11);  // same text cell
  EXPECT_EQ(CurrentScreenKey(m), before);
  m.Display().SetPixel(0, 0, 4);  // graphics memory is not what text mode shows
  EXPECT_EQ(CurrentScreenKey(m), before);
  m.SetBlink(!m.Blink());
  EXPECT_NE(CurrentScreenKey(m), before);
}

// The system's video libraries keep a few allocations of their start-up for good (the message
// bus connection, the X and GL libraries that the video system loads and unloads); the leak
// checker is told to ignore what is allocated while the window opens.
pc::Result<> StartIgnoringLibraryLeaks(SdlHost& host, pc::Machine& m) {
#if VELDO_ADDRESS_SANITIZER
  __lsan::ScopedDisabler disabler;
#endif
  return host.Start(m);
}

// Sets or clears an environment variable for one scope.
class EnvOverride {
 public:
  EnvOverride(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvOverride() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SdlHostWindow, StartWithoutADisplayFailsWithOneLine) {
  EnvOverride display("DISPLAY", nullptr);
  EnvOverride wayland("WAYLAND_DISPLAY", nullptr);
  EnvOverride driver("SDL_VIDEODRIVER", nullptr);
  EmptyDisk disk;
  NullPrinter printer;
  SdlHost host;
  pc::Machine m(host, disk, printer);
  const pc::Result<> started = host.Start(m);
  const std::string& error = started.Error();
  EXPECT_FALSE(started);
  EXPECT_NE(error.find("no graphical display"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
  host.Poll(m);  // not started: a no-op
}

TEST(SdlHostWindow, RealWindowTakesKeysTextAndClicksAndPowersOffOnClose) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || display[0] == '\0') GTEST_SKIP() << "DISPLAY is not set";
  EmptyDisk disk;
  NullPrinter printer;
  SdlHost host;
  pc::Machine m(host, disk, printer);
  m.SelectMode(pc::ScreenMode::kEga640x350);
  const pc::Result<> started = StartIgnoringLibraryLeaks(host, m);
  ASSERT_TRUE(started) << started.Error();
  ASSERT_TRUE(m.Mouse().Installed());
  ASSERT_EQ(m.Mouse().Reset(640, 350), 2);

  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_F1;
  ASSERT_EQ(SDL_PushEvent(&key), 1);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  SDL_strlcpy(text.text.text, "\xC3\xA9", sizeof text.text.text);
  ASSERT_EQ(SDL_PushEvent(&text), 1);
  // The window opens at 4:3, so its top left corner is the screen's.
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_RIGHT;
  ASSERT_EQ(SDL_PushEvent(&click), 1);
  click.type = SDL_MOUSEBUTTONUP;
  ASSERT_EQ(SDL_PushEvent(&click), 1);
  key.key.keysym.scancode = SDL_SCANCODE_RETURN;
  key.key.keysym.mod = KMOD_LALT;  // full-screen toggle, not a key for the program
  ASSERT_EQ(SDL_PushEvent(&key), 1);

  host.Poll(m);
  EXPECT_EQ(m.Keys().Take(), std::string("\0;", 2));
  EXPECT_EQ(m.Keys().Take(), "\x82");
  EXPECT_TRUE(m.Keys().Empty());
  const pc::MouseDriver::PressReading press = m.Mouse().ReadPresses(1);
  EXPECT_EQ(press.count, 1);
  EXPECT_EQ(press.x, 0);
  EXPECT_EQ(press.y, 0);
  EXPECT_FALSE(m.Mouse().Held(1));
  EXPECT_EQ(m.Mouse().PendingPresses(0), 0);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  EXPECT_THROW(host.Poll(m), pc::PowerOff);
  EXPECT_THROW(host.Poll(m), pc::PowerOff);  // stays off
  host.Stop();
  host.Stop();
}

// With the mouse turned off no driver is installed at all.
TEST(SdlHostWindow, TheMouseCanBeTurnedOff) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || display[0] == '\0') GTEST_SKIP() << "DISPLAY is not set";
  EmptyDisk disk;
  NullPrinter printer;
  SdlHost host(false);
  pc::Machine m(host, disk, printer);
  const pc::Result<> started = StartIgnoringLibraryLeaks(host, m);
  ASSERT_TRUE(started) << started.Error();
  EXPECT_FALSE(m.Mouse().Installed());
  host.Stop();
}

// The window's pointer is where the person sees it: a press outside the driver's limits (or on
// the bars beside the picture) moves the pointer to the edge but is not counted.
TEST(SdlHostWindow, PressesOutsideTheLimitsAreNotCounted) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || display[0] == '\0') GTEST_SKIP() << "DISPLAY is not set";
  EmptyDisk disk;
  NullPrinter printer;
  SdlHost host;
  pc::Machine m(host, disk, printer);
  m.SelectMode(pc::ScreenMode::kEga640x350);
  const pc::Result<> started = StartIgnoringLibraryLeaks(host, m);
  ASSERT_TRUE(started) << started.Error();
  ASSERT_EQ(m.Mouse().Reset(640, 350), 2);
  m.Mouse().SetHorizontalLimits(160, 480);
  m.Mouse().SetVerticalLimits(100, 250);
  int w = 0, h = 0;
  SDL_Window* window = SDL_GetWindowFromID(1);
  if (window == nullptr) window = SDL_GetMouseFocus();
  ASSERT_NE(window, nullptr);
  SDL_GetWindowSize(window, &w, &h);
  struct Case {
    int x, y;  // in the window, as fractions of its size in hundredths
    bool counted;
  };
  const Case cases[] = {
      {50, 50, true}, {10, 50, false}, {50, 10, false}, {90, 90, false}, {30, 40, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = w * c.x / 100;
    click.button.y = h * c.y / 100;
    ASSERT_EQ(SDL_PushEvent(&click), 1);
    click.type = SDL_MOUSEBUTTONUP;
    ASSERT_EQ(SDL_PushEvent(&click), 1);
    host.Poll(m);
    EXPECT_EQ(m.Mouse().ReadPresses(0).count, c.counted ? 1 : 0);
    EXPECT_GE(m.Mouse().X(), 160);
    EXPECT_LE(m.Mouse().X(), 480);
  }
  host.Stop();
}

// A menu's loop reads a key, then polls for the mouse, and acts on the key after both. A key
// that came during the mouse's poll is taken by the next read, and the poll after that must not
// wait for another event while the program holds the key.
TEST(SdlHostWindow, AKeyTakenJustBeforeThePollForTheMouseIsActedOnAtOnce) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || display[0] == '\0') GTEST_SKIP() << "DISPLAY is not set";
  EmptyDisk disk;
  NullPrinter printer;
  SdlHost host;
  pc::Machine m(host, disk, printer);
  const pc::Result<> started = StartIgnoringLibraryLeaks(host, m);
  ASSERT_TRUE(started) << started.Error();
  auto push_key = [](SDL_Scancode scancode) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = scancode;
    return SDL_PushEvent(&key) == 1;
  };
  // Until the window is shown and presented: then nothing is left to draw.
  for (int i = 0; i < 5; ++i) {
    SDL_Event nudge{};
    nudge.type = SDL_USEREVENT;
    SDL_PushEvent(&nudge);
    SDL_Delay(20);
    m.PollInput();
  }
  ASSERT_TRUE(push_key(SDL_SCANCODE_F2));
  m.PollInput();                      // the F2 comes in
  EXPECT_FALSE(m.ReadKey().empty());  // and is read
  ASSERT_TRUE(push_key(SDL_SCANCODE_F1));
  m.PollInput();  // the mouse's poll takes the F1 in
  EXPECT_EQ(m.ReadKey(), std::string("\0;", 2));
  // Should the next poll wait for an event after all, one comes after two seconds.
  const SDL_TimerID rescue = SDL_AddTimer(
      2000,
      [](Uint32, void*) -> Uint32 {
        SDL_Event wake{};
        wake.type = SDL_USEREVENT;
        SDL_PushEvent(&wake);
        return 0;
      },
      nullptr);
  const auto start = std::chrono::steady_clock::now();
  m.PollInput();  // the mouse's poll, with the F1 in the program's hands
  const auto waited = std::chrono::steady_clock::now() - start;
  SDL_RemoveTimer(rescue);
  EXPECT_LT(waited, std::chrono::milliseconds(500));
  host.Stop();
}

}  // namespace
}  // namespace veldo::host
