// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/core/pacing.h"
#include "host/picture/frame.h"
#include "host/picture/screen_state.h"
#include "host/web/web_input.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "pc/result.h"

namespace veldo::host {

// What the page in the browser does for the host: hand over input, show a picture, give the
// browser its turn. The browser build implements it in JavaScript; tests supply their own.
class WebPlatform {
 public:
  struct Event {
    enum class Kind { kNone, kKey, kMove, kPress, kRelease, kBlur };
    Kind kind = Kind::kNone;
    std::string key;  // kKey: the browser's key value
    BrowserModifiers modifiers;
    int button = 0;       // kPress, kRelease: 0 left, 1 right
    double x = 0, y = 0;  // the pointer across the drawn screen, 0 to 1 inside it
  };

  virtual ~WebPlatform() = default;
  // Takes the oldest input event; false when there is none.
  virtual bool NextEvent(Event& event) = 0;
  // Shows width x height pixels, four bytes each (red, green, blue, opaque alpha), row by row.
  virtual void Present(const std::uint8_t* rgba, int width, int height) = 0;
  // Gives the browser its turn for up to ms milliseconds (the program's stack is kept); with
  // wake_on_input it comes back as soon as an input event arrives.
  virtual void Wait(double ms, bool wake_on_input) = 0;
  // A monotonic clock in milliseconds.
  virtual double NowMs() = 0;
  // Sounds the speaker's beep: a short tone where the browser plays sound.
  virtual void Beep() = 0;
};

// Shows the emulated PC on a canvas in the browser: every profile, the graphics modes pixel for
// pixel at the size the display reports, text mode in the 8 x 16 font. Keys and the pointer come
// from the page. An idle poll waits for the next input event with the program's stack kept, so
// an idle tab does not wake; the retrace clock is paced by the same kind of wait.
class WebHost final : public pc::Host {
 public:
  // With mouse, a two-button mouse driver is installed.
  WebHost(WebPlatform& platform, bool mouse) : platform_(&platform), mouse_(mouse) {}

  // Installs the mouse driver when asked for. The first picture is the program's first screen,
  // presented by the first poll.
  pc::Result<> Start(pc::Machine& machine);
  void Stop() {}

  // Takes pending input and presents the screen when it changed (at most once a display
  // refresh). When the program has had a whole pass with nothing new (IdleWait), it waits for
  // input, up to kIdleWaitMs. (A program loop may poll several times for one round, once for
  // keys and once for the mouse: a key that arrived in the mouse's poll is still waiting to be
  // taken, so the very next poll must not wait.)
  void Poll(pc::Machine& machine) override;
  // Presents the screen when due, then waits count scan lines; short waits add up until they
  // are worth giving the browser its turn.
  void WaitRetraces(pc::Machine& machine, std::uint32_t count) override;

  static constexpr double kIdleWaitMs = 1000;
  static constexpr double kPresentIntervalMs = Pacing::kPresentIntervalNs / 1e6;
  static constexpr double kRetraceMs = pc::Machine::kScanLineNs / 1e6;

 private:
  // The page's clock in nanoseconds.
  std::int64_t Now() const;
  bool Drain(pc::Machine& machine);
  void Handle(pc::Machine& machine, const WebPlatform::Event& event);
  void MovePointer(pc::Machine& machine, double fx, double fy, int& real_x, int& real_y);
  bool Dirty(const pc::Machine& machine) const;
  bool PresentDue(const pc::Machine& machine);
  void Present(const pc::Machine& machine);

  WebPlatform* platform_;
  bool mouse_;
  Frame frame_;
  std::vector<std::uint8_t> rgba_;  // the picture as the page takes it
  std::optional<ScreenKey> shown_;
  Pacing pacing_;
  double last_x_ = -1, last_y_ = -1;  // where the page last saw the pointer
};

}  // namespace veldo::host
