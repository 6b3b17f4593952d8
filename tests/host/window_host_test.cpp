// SPDX-License-Identifier: GPL-3.0-or-later
// The window host's loop on a window system the test plays: events handed over, pictures shown,
// waits and sleeps on a clock that only they move on. No display is needed.

#include "host/sdl/window_host.h"

#include <gtest/gtest.h>

#include <csignal>
#include <deque>
#include <vector>

#include "support/stubs.h"

namespace veldo::host {
namespace {

using Event = WindowPlatform::Event;
using Kind = WindowPlatform::Event::Kind;
constexpr std::int64_t kMs = 1'000'000;

// A 1000 x 600 window whose output is twice as many pixels each way; the picture is drawn at
// 4:3 in the middle, with bars left and right.
class FakeWindow final : public WindowPlatform {
 public:
  std::deque<Event> events;
  std::vector<int> timeouts;  // of the waits for an event
  int uploads = 0, presents = 0, pumps = 0, sleeps = 0, toggles = 0, beeps = 0;
  std::int64_t now = 1000 * kMs;
  bool gone = false;

  bool Open() const override { return true; }
  bool NextEvent(Event& event, int timeout_ms) override {
    if (timeout_ms != 0) timeouts.push_back(timeout_ms);
    if (events.empty()) {
      if (timeout_ms > 0) now += timeout_ms * kMs;
      return false;
    }
    event = events.front();
    events.pop_front();
    return true;
  }
  void Pump() override { ++pumps; }
  bool Gone() override { return gone; }
  bool Upload(const Frame&) override {
    ++uploads;
    return true;
  }
  void Present() override {
    ++presents;
    presented_at.push_back(now);
  }
  std::vector<std::int64_t> presented_at;
  DrawRect Target() override { return FitFourThree(2000, 1200); }
  void PointToPixel(int wx, int wy, int& px, int& py) override {
    px = wx * 2;
    py = wy * 2;
  }
  bool ToggleFullScreen() override {
    ++toggles;
    return true;
  }
  void Beep() override { ++beeps; }
  std::int64_t NowNs() override { return now; }
  void SleepNs(std::int64_t ns) override {
    ++sleeps;
    now += ns;
  }

  void Push(Kind kind, int x = 0, int y = 0, int button = 0) {
    events.push_back(Event{.kind = kind, .key = {}, .text = {}, .button = button, .x = x, .y = y});
  }
};

struct WindowFixture {
  explicit WindowFixture(bool mouse = true) : host(window, mouse), machine(host, disk, printer) {
    machine.SelectMode(pc::ScreenMode::kEga640x350);
    host.Opened(machine);
  }
  FakeWindow window;
  WindowHost host;
  testing::EmptyDisk disk;
  testing::NullPrinter printer;
  pc::Machine machine;
};

TEST(WindowHost, KeysTextAndThePointerReachThePc) {
  WindowFixture f;
  pc::MouseDriver& mouse = f.machine.Mouse();
  ASSERT_EQ(mouse.Reset(640, 350), 2);
  Event key;
  key.kind = Kind::kKey;
  key.key = DosKey{true, 59};
  f.window.events.push_back(key);
  Event text;
  text.kind = Kind::kText;
  text.text =
      "\x82"
      "a";
  f.window.events.push_back(text);
  // The picture spans output pixels 200 to 1799 across: window point 500 is its middle.
  f.window.Push(Kind::kPress, 500, 300, 1);
  f.window.Push(Kind::kRelease, 500, 300, 1);
  // A press on the bar beside the picture moves the pointer to the edge but is not counted.
  f.window.Push(Kind::kPress, 50, 300, 0);
  f.window.Push(Kind::kFullScreenToggle);
  f.machine.PollInput();
  EXPECT_EQ(f.machine.Keys().Take(), std::string("\0;", 2));
  EXPECT_EQ(f.machine.Keys().Take(), "\x82");
  EXPECT_EQ(f.machine.Keys().Take(), "a");
  EXPECT_TRUE(f.machine.Keys().Empty());
  const pc::MouseDriver::PressReading press = mouse.ReadPresses(1);
  EXPECT_EQ(press.count, 1);
  EXPECT_EQ(press.x, 320);
  EXPECT_EQ(press.y, 175);
  EXPECT_EQ(mouse.ReadPresses(0).count, 0);
  EXPECT_EQ(mouse.X(), 0);
  EXPECT_EQ(f.window.toggles, 1);

  f.window.Push(Kind::kFocusLost);
  f.machine.PollInput();
  EXPECT_FALSE(mouse.Held(0)) << "a release while another window has the focus is never seen";

  f.window.Push(Kind::kClose);
  EXPECT_THROW(f.machine.PollInput(), pc::PowerOff);
  EXPECT_THROW(f.machine.PollInput(), pc::PowerOff) << "stays off";
}

TEST(WindowHost, AStopSignalPowersOffWithItsStatus) {
  const struct {
    int signal;
    int status;
  } cases[] = {{0, 0}, {SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
  for (const auto& c : cases) {
    WindowFixture f;
    Event close;
    close.kind = Kind::kClose;
    close.signal = c.signal;
    f.window.events.push_back(close);
    for (int poll = 0; poll < 2; ++poll) {
      try {
        f.machine.PollInput();
        ADD_FAILURE() << "signal " << c.signal << ": the program goes on";
      } catch (const pc::PowerOff& off) {
        EXPECT_EQ(off.status, c.status) << "signal " << c.signal << ", poll " << poll;
      }
    }
  }
}

TEST(WindowHost, TheSpeakerSoundsOnceAtTheNextPoll) {
  WindowFixture f;
  EXPECT_EQ(testing::BeepTwiceAndPoll(f.machine, f.window.beeps), std::make_pair(1, 1));
}

TEST(WindowHost, WithTheMouseOffThePointerIsLeftAlone) {
  WindowFixture f(false);
  EXPECT_FALSE(f.machine.Mouse().Installed());
  f.window.Push(Kind::kPress, 500, 300, 0);
  f.machine.PollInput();
  EXPECT_EQ(f.machine.Mouse().PendingPresses(0), 0);
}

TEST(WindowHost, AWindowDestroyedElsewhereEndsTheProgram) {
  WindowFixture f;
  f.window.Push(Kind::kRepaint);
  f.window.gone = true;
  EXPECT_THROW(f.machine.PollInput(), pc::PowerOff);
  EXPECT_THROW(f.machine.PollInput(), pc::PowerOff);
}

TEST(WindowHost, PresentsARefreshApartAndAnIdleScreenWaitsForTheNextEvent) {
  WindowFixture f;
  EXPECT_EQ(f.window.presents, 1) << "the first picture at start";
  // A screen drawn in many small steps with a poll after each: pictures stay a refresh apart.
  for (int i = 0; i < 100; ++i) {
    f.machine.Display().SetPixel(i, 0, 1 + i % 15);
    f.window.now += kMs;
    f.machine.PollInput();
  }
  const std::vector<std::int64_t>& at = f.window.presented_at;
  ASSERT_GT(at.size(), 2u);
  for (std::size_t i = 1; i < at.size(); ++i) {
    EXPECT_GE(at[i] - at[i - 1], Pacing::kPresentIntervalNs) << "present " << i;
  }
  EXPECT_EQ(f.window.uploads, f.window.presents);

  // Nothing changes and nothing comes in: the poll waits for an event with no timeout.
  f.window.now += 100 * kMs;
  f.machine.PollInput();  // the last change is shown
  f.window.timeouts.clear();
  f.machine.PollInput();
  f.machine.PollInput();
  ASSERT_FALSE(f.window.timeouts.empty());
  EXPECT_EQ(f.window.timeouts.back(), -1);

  // Drawn again as it was (a redraw under a hidden pointer): the same picture is not shown again.
  const int shown = f.window.presents;
  const int colour = f.machine.Display().Pixel(5, 5);
  f.machine.Display().SetPixel(5, 5, (colour + 1) % 16);
  f.machine.Display().SetPixel(5, 5, colour);
  f.window.now += 100 * kMs;
  f.machine.PollInput();
  EXPECT_EQ(f.window.presents, shown);
  f.window.Push(Kind::kRepaint);
  f.machine.PollInput();
  EXPECT_EQ(f.window.presents, shown + 1) << "a window to be drawn again is";

  // A picture lost in the window system is uploaded again though the screen did not change.
  const int uploads = f.window.uploads;
  f.window.Push(Kind::kPictureLost);
  f.machine.PollInput();
  f.window.now += 100 * kMs;
  f.machine.PollInput();
  EXPECT_EQ(f.window.uploads, uploads + 1);
}

TEST(WindowHost, RetracesArePacedInTotalAndTheWindowStaysResponsive) {
  WindowFixture f;
  const std::int64_t start = f.window.now;
  for (int i = 0; i < 1000; ++i) f.machine.WaitRetraces(10);  // 10 scan lines at a time
  const std::int64_t elapsed = f.window.now - start;
  EXPECT_NEAR(static_cast<double>(elapsed), 1000.0 * 10 * pc::Machine::kScanLineNs, 1.0 * kMs);
  EXPECT_LT(f.window.sleeps, 1000) << "short waits add up";
  EXPECT_GT(f.window.pumps, 0);
  // A long wait (a scroll step of four frames) is one sleep, whatever its length.
  const int sleeps = f.window.sleeps, pumps = f.window.pumps;
  f.machine.WaitRetraces(4 * 263);
  EXPECT_EQ(f.window.sleeps, sleeps + 1);
  EXPECT_EQ(f.window.pumps, pumps + 1);
  // The poll right after it goes straight back: the program keeps its own pace.
  f.window.timeouts.clear();
  f.machine.PollInput();
  EXPECT_TRUE(f.window.timeouts.empty());
  // An animation paced with retraces too short to sleep on: a quiet poll waits a bounded time,
  // not for an event.
  f.machine.WaitRetraces(5);
  f.machine.PollInput();
  ASSERT_FALSE(f.window.timeouts.empty());
  EXPECT_GT(f.window.timeouts.back(), 0);
  EXPECT_LE(f.window.timeouts.back(), Pacing::kBoundedWaitMs);
}

}  // namespace
}  // namespace veldo::host
