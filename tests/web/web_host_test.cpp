// SPDX-License-Identifier: GPL-3.0-or-later
// The browser host's own logic, natively: keys and the pointer from the page, when a poll gives
// the browser its turn, the retrace pacing, the directory that tells the page to save it and
// the printer that makes downloads. The page itself is driven in Chromium by browser_test.py.

#include "host/web/web_host.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "documents/document_file.h"
#include "host/web/web_input.h"
#include "host/web/web_storage.h"
#include "pc/keys.h"
#include "support/harness.h"
#include "support/stubs.h"

namespace veldo::host {
namespace {

std::string Ext(std::uint8_t scan) {
  return std::string{'\0', static_cast<char>(scan)};
}

TEST(WebInput, BrowserKeysBecomeDosKeys) {
  using namespace pc::scan;
  const BrowserModifiers none, shift{true}, ctrl{false, true}, alt{false, false, true},
      altgr{false, true, true}, meta{false, false, false, true};
  struct Case {
    const char* key;
    BrowserModifiers modifiers;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"ArrowUp", none, Ext(kUp)},
      {"ArrowDown", none, Ext(kDown)},
      {"ArrowLeft", none, Ext(kLeft)},
      {"ArrowRight", none, Ext(kRight)},
      {"Home", none, Ext(kHome)},
      {"End", none, Ext(kEnd)},
      {"Insert", none, Ext(kInsert)},
      {"Delete", none, Ext(kDelete)},
      {"PageUp", none, Ext(kPageUp)},
      {"PageDown", none, Ext(kPageDown)},
      {"F1", none, Ext(kF1)},
      {"F2", none, Ext(kF2)},
      {"F10", none, Ext(kF10)},
      {"ArrowLeft", ctrl, Ext(kCtrlLeft)},
      {"ArrowRight", ctrl, Ext(kCtrlRight)},
      {"Home", ctrl, Ext(kCtrlHome)},
      {"End", ctrl, Ext(kCtrlEnd)},
      {"Enter", none, "\r"},
      {"Escape", none, "\x1B"},
      {"Backspace", none, "\b"},
      {"Tab", none, "\t"},
      {"Tab", shift, Ext(kShiftTab)},
      {"q", none, "q"},
      {"M", shift, "M"},
      {" ", none, " "},
      {"\xC3\xA9", none, "\x82"},  // e acute
      {"\xC3\x9F", none, "\xE1"},  // sharp s
      {"@", altgr, "@"},           // AltGr types
      {"\xE2\x82\xAC", none, ""},  // the euro sign is not in code page 437
      {"c", ctrl, ""},             // the browser's shortcuts stay the browser's
      {"x", alt, ""},
      {"a", meta, ""},
      {"ArrowUp", ctrl, ""},
      {"F11", none, ""},
      {"F12", none, ""},
      {"Shift", shift, ""},
      {"Dead", none, ""},
      {"Unidentified", none, ""},
      {"", none, ""},
      {"ab", none, ""},
      {"\xC3", none, ""},  // a broken sequence
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DosKeyForBrowserKey(c.key, c.modifiers), c.want) << "key " << c.key;
  }
}

TEST(WebInput, PositionsAcrossTheScreenBecomeDriverUnits) {
  EXPECT_EQ(BrowserToDriver(0.0, 640), 0);
  EXPECT_EQ(BrowserToDriver(0.5 / 640, 640), 0);
  EXPECT_EQ(BrowserToDriver(1.5 / 640, 640), 1);
  EXPECT_EQ(BrowserToDriver(0.9999, 640), 639);
  EXPECT_EQ(BrowserToDriver(1.0, 640), 639);
  EXPECT_EQ(BrowserToDriver(-0.2, 350), 0);
  EXPECT_EQ(BrowserToDriver(3.0, 350), 349);
  EXPECT_EQ(BrowserToDriverUnclamped(-0.001, 200), -1);
  EXPECT_EQ(BrowserToDriverUnclamped(1.5, 200), 200);
  EXPECT_EQ(BrowserToDriverUnclamped(0.5, 200), 100);
}

// The page, as the host sees it: queued events, the pictures shown, and a clock that only the
// waits move on.
class FakePage final : public WebPlatform {
 public:
  struct Shown {
    int width, height;
    std::vector<std::uint8_t> rgba;
  };
  struct Waited {
    double ms;
    bool wake_on_input;
  };

  std::deque<Event> events;
  std::vector<Shown> shown;
  std::vector<double> shown_at;
  std::vector<Waited> waits;
  double now = 1000;

  void Key(const std::string& key) {
    Event e;
    e.kind = Event::Kind::kKey;
    e.key = key;
    events.push_back(e);
  }
  void Mouse(Event::Kind kind, double x, double y, int button = 0) {
    Event e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.button = button;
    events.push_back(e);
  }

  bool NextEvent(Event& event) override {
    if (events.empty()) return false;
    event = events.front();
    events.pop_front();
    return true;
  }
  void Present(const std::uint8_t* rgba, int width, int height) override {
    shown.push_back({width, height, {rgba, rgba + static_cast<std::size_t>(width) * height * 4}});
    shown_at.push_back(now);
  }
  void Wait(double ms, bool wake_on_input) override {
    waits.push_back({ms, wake_on_input});
    now += ms;
  }
  double NowMs() override { return now; }
  void Beep() override { ++beeps; }
  int beeps = 0;
};

struct WebFixture {
  explicit WebFixture(bool mouse = true) : host(page, mouse), machine(host, disk, printer) {
    EXPECT_TRUE(host.Start(machine));
  }
  FakePage page;
  WebHost host;
  testing::EmptyDisk disk;
  testing::NullPrinter printer;
  pc::Machine machine;
};

TEST(WebHost, ShowsEveryScreenAtTheSizeTheDisplayReports) {
  WebFixture f;
  EXPECT_TRUE(f.page.shown.empty()) << "no blank picture before the program's first screen";
  f.machine.PollInput();
  ASSERT_EQ(f.page.shown.size(), 1u) << "the first poll shows the first screen";
  EXPECT_TRUE(f.page.waits.empty()) << "at once";
  EXPECT_EQ(f.page.shown[0].width, 640);
  EXPECT_EQ(f.page.shown[0].height, 400) << "text mode in the 8 x 16 font";
  struct Case {
    pc::ScreenMode mode;
    int height;
  };
  for (const Case c :
       {Case{pc::ScreenMode::kEga640x350, 350}, Case{pc::ScreenMode::kVga640x480, 480}}) {
    f.machine.SelectMode(c.mode);
    f.machine.Display().SetPixel(3, 2, 14);
    f.page.now += 100;
    f.machine.PollInput();
    const FakePage::Shown& s = f.page.shown.back();
    EXPECT_EQ(s.width, 640);
    EXPECT_EQ(s.height, c.height);
    ASSERT_EQ(s.rgba.size(), 640u * c.height * 4);
    const std::size_t at = (2 * 640 + 3) * 4;  // yellow: 63, 63, 21 in 6-bit components
    EXPECT_EQ(s.rgba[at], 255);
    EXPECT_EQ(s.rgba[at + 1], 255);
    EXPECT_EQ(s.rgba[at + 2], 85);
    EXPECT_EQ(s.rgba[at + 3], 255) << "opaque";
    EXPECT_EQ(s.rgba[3], 255);
  }
  // An unchanged screen is not shown again.
  const std::size_t count = f.page.shown.size();
  f.page.now += 100;
  f.machine.PollInput();
  EXPECT_EQ(f.page.shown.size(), count);
}

TEST(WebHost, PresentsAtMostOnceADisplayRefresh) {
  WebFixture f;
  f.machine.SelectMode(pc::ScreenMode::kEga640x350);
  // A screen drawn in many small steps with a poll after each: pictures stay a refresh apart.
  for (int i = 0; i < 200; ++i) {
    f.machine.Display().SetPixel(i, 0, 1 + i % 15);
    f.page.now += 1;
    f.machine.PollInput();
  }
  ASSERT_GE(f.page.shown.size(), 3u);
  for (std::size_t i = 1; i < f.page.shown_at.size(); ++i) {
    EXPECT_GE(f.page.shown_at[i] - f.page.shown_at[i - 1], WebHost::kPresentIntervalMs);
  }
  // The last change is shown once it falls due, by a wait that input may end early.
  f.machine.PollInput();
  f.machine.PollInput();
  const std::vector<std::uint8_t>& last = f.page.shown.back().rgba;
  EXPECT_EQ(last[199 * 4], 170) << "pixel 199 in colour 5 (magenta)";
  EXPECT_EQ(last[199 * 4 + 2], 170);
  bool short_wait = false;
  for (const auto& w : f.page.waits)
    short_wait |= w.ms <= WebHost::kPresentIntervalMs && w.wake_on_input;
  EXPECT_TRUE(short_wait);
}

TEST(WebHost, WaitsForInputOnlyWhenNothingCameInOrWasTaken) {
  WebFixture f;
  f.machine.PollInput();
  EXPECT_TRUE(f.page.waits.empty()) << "one quiet poll does not wait";
  f.machine.PollInput();
  ASSERT_EQ(f.page.waits.size(), 1u);
  EXPECT_EQ(f.page.waits[0].ms, WebHost::kIdleWaitMs);
  EXPECT_TRUE(f.page.waits[0].wake_on_input);

  // A key arrives in a poll that takes no key (the mouse's poll of a round): the key poll right
  // after it must not wait, and the key is taken.
  f.page.Key("Enter");
  f.machine.PollInput();
  const std::size_t waits = f.page.waits.size();
  EXPECT_EQ(f.machine.ReadKey(), "\r");
  EXPECT_EQ(f.page.waits.size(), waits);
  f.machine.PollInput();  // the key was taken since the last poll: still busy
  EXPECT_EQ(f.page.waits.size(), waits);

  // A key the program leaves in the buffer (a loop that reads only the mouse) does not keep the
  // host from waiting.
  f.page.Key("a");
  for (int i = 0; i < 4; ++i) f.machine.PollInput();
  EXPECT_GT(f.page.waits.size(), waits);
  EXPECT_EQ(f.machine.Keys().Size(), 1u);
}

TEST(WebHost, ThePointerAndTheButtons) {
  using MouseKind = WebPlatform::Event::Kind;
  WebFixture f;
  pc::MouseDriver& mouse = f.machine.Mouse();
  ASSERT_TRUE(mouse.Installed());
  f.machine.SelectMode(pc::ScreenMode::kEga640x350);
  mouse.Reset(640, 350);

  f.page.Mouse(MouseKind::kMove, 100.5 / 640, 50.5 / 350);
  f.machine.PollInput();
  EXPECT_EQ(mouse.X(), 100);
  EXPECT_EQ(mouse.Y(), 50);

  // The pointer is confined to a box; a press beyond it is not counted.
  mouse.SetHorizontalLimits(200, 440);
  mouse.SetVerticalLimits(100, 280);
  f.page.Mouse(MouseKind::kPress, 320.5 / 640, 300.5 / 350, 0);
  f.page.Mouse(MouseKind::kRelease, 320.5 / 640, 300.5 / 350, 0);
  f.machine.PollInput();
  EXPECT_EQ(mouse.PendingPresses(0), 0);
  EXPECT_EQ(mouse.X(), 320);
  EXPECT_EQ(mouse.Y(), 280) << "moved as far as the box allows";

  // Inside the box the right button counts and is held until released.
  f.page.Mouse(MouseKind::kPress, 300.5 / 640, 150.5 / 350, 1);
  f.machine.PollInput();
  EXPECT_EQ(mouse.PendingPresses(1), 1);
  EXPECT_TRUE(mouse.Held(1));
  const auto press = mouse.ReadPresses(1);
  EXPECT_EQ(press.x, 300);
  EXPECT_EQ(press.y, 150);

  // The program puts the pointer elsewhere; a release where the mouse was leaves it there.
  mouse.SetPosition(210, 110);
  f.page.Mouse(MouseKind::kRelease, 300.5 / 640, 150.5 / 350, 1);
  f.machine.PollInput();
  EXPECT_FALSE(mouse.Held(1));
  EXPECT_EQ(mouse.X(), 210);
  EXPECT_EQ(mouse.Y(), 110);

  // So does a press there: it counts where the driver's pointer is.
  f.page.Mouse(MouseKind::kPress, 300.5 / 640, 150.5 / 350, 0);
  f.machine.PollInput();
  const auto still = mouse.ReadPresses(0);
  EXPECT_EQ(still.count, 1);
  EXPECT_EQ(still.x, 210);
  EXPECT_EQ(still.y, 110);
  f.page.Mouse(MouseKind::kRelease, 300.5 / 640, 150.5 / 350, 0);

  // A button still down when the page loses the focus is let go.
  f.page.Mouse(MouseKind::kPress, 300.5 / 640, 150.5 / 350, 0);
  f.page.Mouse(MouseKind::kBlur, 0, 0, -1);
  f.machine.PollInput();
  EXPECT_FALSE(mouse.Held(0));

  // Middle buttons and the like are no driver buttons.
  f.page.Mouse(MouseKind::kPress, 300.5 / 640, 150.5 / 350, -1);
  f.machine.PollInput();
  EXPECT_EQ(mouse.PendingPresses(0) + mouse.PendingPresses(1), 1);
}

TEST(WebHost, WithoutTheMouseThePointerEventsAreIgnored) {
  using MouseKind = WebPlatform::Event::Kind;
  WebFixture f(false);
  EXPECT_FALSE(f.machine.Mouse().Installed());
  f.page.Mouse(MouseKind::kPress, 0.5, 0.5, 0);
  f.page.Key("x");
  f.machine.PollInput();
  EXPECT_EQ(f.machine.Mouse().PendingPresses(0), 0);
  EXPECT_EQ(f.machine.ReadKey(), "x");
}

TEST(WebHost, TheSpeakerSoundsOnceAtTheNextPoll) {
  WebFixture f;
  EXPECT_EQ(testing::BeepTwiceAndPoll(f.machine, f.page.beeps), std::make_pair(1, 1));
}

TEST(WebHost, RetracesArePacedInTotalThoughShortWaitsAddUp) {
  WebFixture f;
  const double start = f.page.now;
  for (int i = 0; i < 1000; ++i) f.machine.WaitRetraces(10);  // 10 scan lines at a time
  const double elapsed = f.page.now - start;
  EXPECT_NEAR(elapsed, 1000 * 10 * WebHost::kRetraceMs, 1.0);
  EXPECT_LT(f.page.waits.size(), 1000u) << "short waits are added up";
  for (const auto& w : f.page.waits) EXPECT_FALSE(w.wake_on_input) << "input waits its turn";
}

TEST(SavingDisk, TellsThePageWhenAWrittenFileIsClosedOrAFileDeleted) {
  testing::MemoryDisk memory;
  memory.Put("NAMES.DAT", "Rex\r\n");
  int changes = 0;
  SavingDisk disk(memory, [&] { ++changes; });
  int handle = 0;

  ASSERT_EQ(disk.Open("NAMES.DAT", pc::Disk::Access::kRead, handle).error, pc::dos::kOk);
  disk.Close(handle);
  EXPECT_EQ(changes, 0) << "reading changes nothing";

  ASSERT_EQ(disk.Create("REX.HEA", handle).error, pc::dos::kOk);
  int written = 0;
  const std::uint8_t bytes[] = {'R', 'e', 'x'};
  disk.Write(handle, bytes, written);
  EXPECT_EQ(changes, 0) << "saved once the file is closed";
  disk.Close(handle);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(memory.Get("REX.HEA"), "Rex");

  ASSERT_EQ(disk.Open("REX.HEA", pc::Disk::Access::kReadWrite, handle).error, pc::dos::kOk);
  disk.Close(handle);
  EXPECT_EQ(changes, 2);
  disk.Close(handle);
  EXPECT_EQ(changes, 2) << "a handle closed twice is saved once";

  EXPECT_EQ(disk.Delete("REX.HEA").error, pc::dos::kOk);
  EXPECT_EQ(changes, 3);
  EXPECT_NE(disk.Delete("REX.HEA").error, pc::dos::kOk);
  EXPECT_NE(disk.Open("NONE.GRD", pc::Disk::Access::kWrite, handle).error, pc::dos::kOk);
  EXPECT_EQ(changes, 3) << "failed calls change nothing";
}

TEST(SavingDisk, AFileOnItsWayIsBroughtInBeforeItIsOpenedOrLookedUp) {
  // The page brings a picture in when asked for it: the open or the look-up that follows finds
  // it.
  testing::MemoryDisk memory;
  std::vector<std::string> asked;
  SavingDisk disk(
      memory, [] {},
      [&](std::string_view name) {
        asked.emplace_back(name);
        memory.Put(std::string(name), "picture");
      });
  int handle = 0;
  ASSERT_EQ(disk.Open("7PIC.PCX", pc::Disk::Access::kRead, handle).error, pc::dos::kOk);
  disk.Close(handle);
  EXPECT_EQ(disk.FindFirst("8PIC.PCX").error, pc::dos::kOk);
  EXPECT_EQ(asked, (std::vector<std::string>{"7PIC.PCX", "8PIC.PCX"}));
}

TEST(SavingDisk, ADocumentIsSavedReplacedAndDeletedThroughIt) {
  // The page's directory is a real one under the saving disk: the document save's whole
  // sequence (temporary file, flush, rename over the old file) must reach it.
  testing::ScratchDir dir;
  DirectoryDisk directory(dir.Path());
  int changes = 0;
  SavingDisk disk(directory, [&] { ++changes; });
  services::FileServices files(disk);
  const auto name = documents::FileNameFor("REX", documents::FormKind::kHealthRecord);
  for (const std::string text : {"\"REX\"\r\n", "\"REX\"\r\n\"1.1.2026\"\r\n"}) {
    SCOPED_TRACE(text);
    const int before = changes;
    const auto saved = documents::SaveDocument(files, name, text);
    ASSERT_TRUE(saved.Ok()) << saved.Error();
    const auto read = documents::ReadDocument(files, name);
    EXPECT_EQ(read ? *read : std::vector<std::uint8_t>{},
              std::vector<std::uint8_t>(text.begin(), text.end()));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1)
        << "the document and no temporary file";
    EXPECT_GE(changes, before + 2) << "the page hears of the written file and of the rename";
  }
  const int before = changes;
  ASSERT_TRUE(documents::DeleteDocument(files, name).Ok());
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/REX.HEA"));
  EXPECT_EQ(changes, before + 1);
}

TEST(DownloadPrinter, EachPrintoutBecomesATextFileNamedAfterItsDocument) {
  std::vector<std::pair<std::string, std::string>> files;
  DownloadPrinter printer([&](const std::string& name, const std::string& text) {
    files.push_back({name, text});
  });
  EXPECT_EQ(printer.EndJob("EMPTY.GRD"), "") << "nothing printed, no file";
  EXPECT_TRUE(files.empty());

  const std::string job = "\x1BG\r+----+\n\r| Rex\xC4\xF8 |\n\r\x1BH\r\x0C";
  for (const char c : job) EXPECT_TRUE(printer.Send(static_cast<std::uint8_t>(c)));
  EXPECT_EQ(printer.EndJob("REX.GRD"), "");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].first, "REX.GRD.txt");
  EXPECT_EQ(files[0].second, "+----+\n| Rex\xE2\x94\x80\xC2\xB0 |\n\x0C");

  printer.Send('x');
  printer.EndJob("BEN.HEA");
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[1].second, "x") << "each job starts empty";
}

TEST(DownloadPrinter, FileNamesKeepToSafeCharacters) {
  EXPECT_EQ(PrintoutFileName("REX.HEA"), "REX.HEA.txt");
  EXPECT_EQ(PrintoutFileName("MAX 2.BIR"), "MAX_2.BIR.txt");
  EXPECT_EQ(PrintoutFileName("../x/y"), ".._x_y.txt");
  EXPECT_EQ(PrintoutFileName(""), "PRINTOUT.txt");
  EXPECT_EQ(PrintoutFileName(".."), "PRINTOUT.txt");
}

}  // namespace
}  // namespace veldo::host
