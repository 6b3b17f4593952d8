// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/sdl/window_host.h"

#include <algorithm>
#include <cstdint>

namespace veldo::host {

DrawRect FitFourThree(int window_w, int window_h) {
  if (window_w <= 0 || window_h <= 0) return {0, 0, 0, 0};
  const std::int64_t w = window_w, h = window_h;
  std::int64_t rw = w, rh = h;
  if (w * 3 > h * 4) {
    rw = h * 4 / 3;  // wider than 4:3: bars left and right
  } else {
    rh = w * 3 / 4;  // taller than 4:3: bars above and below
  }
  return {static_cast<int>((w - rw) / 2), static_cast<int>((h - rh) / 2), static_cast<int>(rw),
          static_cast<int>(rh)};
}

void WindowToDriver(const DrawRect& r, int wx, int wy, int screen_w, int screen_h, int& x, int& y) {
  auto map = [](int offset, int size, int units) {
    if (size <= 0 || units <= 0) return 0;
    // The unit under the pixel's centre: floor((offset + 1/2) * units / size).
    const std::int64_t scaled = (2 * static_cast<std::int64_t>(offset) + 1) * units;
    const std::int64_t denominator = 2 * static_cast<std::int64_t>(size);
    std::int64_t unit = scaled >= 0 ? scaled / denominator : -1;
    unit = std::clamp<std::int64_t>(unit, 0, units - 1);
    return static_cast<int>(unit);
  };
  x = map(wx - r.x, r.w, screen_w);
  y = map(wy - r.y, r.h, screen_h);
}

void WindowHost::Opened(pc::Machine& machine) {
  if (mouse_) machine.Mouse().Install(2);
  closed_ = false;
  repaint_ = true;
  Present(machine);
}

void WindowHost::Reopened(pc::Machine& machine) {
  if (mouse_) machine.Mouse().Install(2);
}

bool WindowHost::ScreenChanged(const pc::Machine& machine) const {
  return !uploaded_ || *uploaded_ != CurrentScreenKey(machine);
}

bool WindowHost::PresentDue(const pc::Machine& machine) {
  return Dirty(machine) && pacing_.PresentDue(platform_->NowNs());
}

void WindowHost::Present(const pc::Machine& machine) {
  if (ScreenChanged(machine)) {
    const ScreenKey key = CurrentScreenKey(machine);
    RenderFrame(machine, frame_, true);
    if (platform_->Upload(frame_)) uploaded_ = key;
  }
  platform_->Present();
  repaint_ = false;
  pacing_.Presented(platform_->NowNs());
}

pc::PixelPoint WindowHost::MovePointer(pc::Machine& machine, int wx, int wy) {
  int px = wx, py = wy;
  platform_->PointToPixel(wx, wy, px, py);
  int screen_w = 0, screen_h = 0;
  DriverScreenSize(machine, screen_w, screen_h);
  const DrawRect target = platform_->Target();
  int x = 0, y = 0;
  WindowToDriver(target, px, py, screen_w, screen_h, x, y);
  // The position pressed lies outside the limits when the point lies outside the picture.
  const int pressed_x = px < target.x ? -1 : px >= target.x + target.w ? screen_w : x;
  const int pressed_y = py < target.y ? -1 : py >= target.y + target.h ? screen_h : y;
  machine.Mouse().HostMoveWithin(x, y);
  return {pressed_x, pressed_y};
}

void WindowHost::Close() {
  closed_ = true;
  throw pc::PowerOff{0};
}

void WindowHost::ThrowIfGone() {
  if (platform_->Gone()) Close();
}

void WindowHost::Handle(pc::Machine& machine, const WindowPlatform::Event& event) {
  using Kind = WindowPlatform::Event::Kind;
  switch (event.kind) {
    case Kind::kClose:
      Close();
    case Kind::kFocusLost:
      // A button let go while another window has the focus is never reported.
      machine.Mouse().HostReleaseAll();
      break;
    case Kind::kRepaint:
      repaint_ = true;
      break;
    case Kind::kPictureLost:
      uploaded_.reset();
      repaint_ = true;
      break;
    case Kind::kFullScreenToggle:
      if (platform_->ToggleFullScreen()) repaint_ = true;
      break;
    case Kind::kKey:
      if (event.key.extended) {
        machine.Keys().PushExtended(event.key.code);
      } else {
        machine.Keys().PushChar(event.key.code);
      }
      break;
    case Kind::kText:
      for (const char c : event.text) machine.Keys().PushChar(static_cast<std::uint8_t>(c));
      break;
    case Kind::kMotion:
      if (mouse_) MovePointer(machine, event.x, event.y);
      break;
    case Kind::kPress:
    case Kind::kRelease: {
      if (!mouse_ || event.button < 0 || event.button > 1) break;
      const pc::PixelPoint at = MovePointer(machine, event.x, event.y);
      if (event.kind == Kind::kPress) {
        machine.Mouse().HostPressAt(event.button, at.x, at.y);
      } else {
        machine.Mouse().HostRelease(event.button);
      }
      break;
    }
    case Kind::kNone:
      break;
  }
}

bool WindowHost::Drain(pc::Machine& machine) {
  bool any = false;
  WindowPlatform::Event event;
  while (platform_->NextEvent(event, 0)) {
    any = true;
    Handle(machine, event);
    ThrowIfGone();
  }
  return any;
}

void WindowHost::Poll(pc::Machine& machine) {
  if (closed_) throw pc::PowerOff{0};
  if (!platform_->Open()) return;
  IdleWait& idle = pacing_.Idle();
  const bool took = idle.ProgramTook(machine);
  const bool had_events = Drain(machine);
  ThrowIfGone();
  // Nothing to do now: sleep until an event arrives. A present still due bounds the sleep, as
  // does an animation the program paces with retraces; an idle screen waits for the event.
  const int timeout =
      pacing_.AfterInput(machine, took, had_events, Dirty(machine), platform_->NowNs());
  if (timeout == Pacing::kPresentNow) Present(machine);
  if (timeout == Pacing::kPresentNow || timeout == IdleWait::kNone) {
    idle.Ended(machine, had_events);
    return;
  }
  WindowPlatform::Event event;
  const bool got = platform_->NextEvent(event, timeout);
  if (got) {
    Handle(machine, event);
    ThrowIfGone();
    Drain(machine);
  }
  ThrowIfGone();
  if (PresentDue(machine)) Present(machine);
  idle.Ended(machine, got);
}

void WindowHost::WaitRetraces(pc::Machine& machine, std::uint32_t count) {
  const std::int64_t start = platform_->NowNs();
  if (platform_->Open() && PresentDue(machine)) Present(machine);
  const std::int64_t end =
      platform_->NowNs() + pacing_.RetraceWait(count, start, platform_->NowNs());
  constexpr std::int64_t kLongestSleep = std::int64_t{Pacing::kBoundedWaitMs} * 1'000'000;
  for (std::int64_t now = platform_->NowNs(); now < end; now = platform_->NowNs()) {
    // Long waits keep the window responsive; the events stay queued for the next poll.
    if (platform_->Open()) platform_->Pump();
    platform_->SleepNs(std::min(end - now, kLongestSleep));
  }
  pacing_.RetracesWaited(platform_->NowNs() - start);
}

}  // namespace veldo::host
