// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/web/web_host.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace veldo::host {

namespace {

constexpr double kNsPerMs = 1e6;

}  // namespace

std::int64_t WebHost::Now() const {
  return static_cast<std::int64_t>(std::llround(platform_->NowMs() * kNsPerMs));
}

pc::Result<> WebHost::Start(pc::Machine& machine) {
  if (mouse_) machine.Mouse().Install(2);
  // Nothing is presented yet: the canvas stays black until the program's first screen, which
  // the first poll presents at once and without waiting. A blank picture here would hold that
  // screen back by a whole present interval.
  pacing_.Idle().Ended(machine, true);
  return {};
}

bool WebHost::Dirty(const pc::Machine& machine) const {
  return !shown_ || *shown_ != CurrentScreenKey(machine);
}

bool WebHost::PresentDue(const pc::Machine& machine) {
  return Dirty(machine) && pacing_.PresentDue(Now());
}

void WebHost::Present(const pc::Machine& machine) {
  const ScreenKey key = CurrentScreenKey(machine);
  RenderFrame(machine, frame_, true);
  rgba_.resize(frame_.pixels.size() * 4);
  std::uint8_t* out = rgba_.data();
  for (const std::uint32_t pixel : frame_.pixels) {
    // Red, green, blue, then an opaque alpha: on a little-endian machine (WebAssembly is one)
    // that is one word, stored at once.
    const std::uint32_t word =
        0xFF000000u | ((pixel >> 16) & 0xFFu) | (pixel & 0xFF00u) | ((pixel & 0xFFu) << 16);
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(out, &word, 4);
    } else {
      for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(word >> (8 * i));
    }
    out += 4;
  }
  platform_->Present(rgba_.data(), frame_.width, frame_.height);
  shown_ = key;
  pacing_.Presented(Now());
}

void WebHost::MovePointer(pc::Machine& machine, double fx, double fy, int& real_x, int& real_y) {
  int screen_w = 0, screen_h = 0;
  DriverScreenSize(machine, screen_w, screen_h);
  real_x = BrowserToDriverUnclamped(fx, screen_w);
  real_y = BrowserToDriverUnclamped(fy, screen_h);
  machine.Mouse().HostMoveWithin(real_x, real_y);
}

void WebHost::Handle(pc::Machine& machine, const WebPlatform::Event& event) {
  using Kind = WebPlatform::Event::Kind;
  pc::MouseDriver& mouse = machine.Mouse();
  switch (event.kind) {
    case Kind::kKey: {
      const std::string key = DosKeyForBrowserKey(event.key, event.modifiers);
      if (!key.empty()) machine.Keys().Push(key);
      break;
    }
    case Kind::kMove:
    case Kind::kPress:
    case Kind::kRelease: {
      if (!mouse_ || !mouse.Installed()) break;
      // Only a change of place moves the pointer. The program may put the pointer elsewhere (a
      // new screen resets it), and the page shows no pointer of its own over the screen: a
      // press or release where the mouse was last seen acts where the driver's pointer is.
      const bool moved = event.x != last_x_ || event.y != last_y_;
      last_x_ = event.x;
      last_y_ = event.y;
      int real_x = mouse.X(), real_y = mouse.Y();
      if (moved) MovePointer(machine, event.x, event.y, real_x, real_y);
      if (event.button < 0 || event.button > 1) break;
      if (event.kind == Kind::kPress) {
        // A press outside the area the pointer is confined to is not counted.
        mouse.HostPressAt(event.button, real_x, real_y);
      } else if (event.kind == Kind::kRelease && mouse.Held(event.button)) {
        mouse.HostRelease(event.button);
      }
      break;
    }
    case Kind::kBlur:
      // A button let go while the page has no focus is never reported.
      mouse.HostReleaseAll();
      break;
    case Kind::kNone:
      break;
  }
}

bool WebHost::Drain(pc::Machine& machine) {
  bool any = false;
  WebPlatform::Event event;
  while (platform_->NextEvent(event)) {
    any = true;
    Handle(machine, event);
  }
  return any;
}

void WebHost::Poll(pc::Machine& machine) {
  if (machine.PcSpeaker().TakeBeeps() > 0) platform_->Beep();
  IdleWait& idle = pacing_.Idle();
  const bool took = idle.ProgramTook(machine);
  const bool had_events = Drain(machine);
  // Nothing to do now: wait for input. A present still due bounds the wait, as does an
  // animation the program paces with retraces; an idle screen waits up to kIdleWaitMs.
  const int wait = pacing_.AfterInput(machine, took, had_events, Dirty(machine), Now());
  if (wait == Pacing::kPresentNow) Present(machine);
  if (wait == Pacing::kPresentNow || wait == IdleWait::kNone) {
    idle.Ended(machine, had_events);
    return;
  }
  const double wait_ms = wait < 0 ? kIdleWaitMs : wait;
  platform_->Wait(wait_ms, true);
  const bool got = Drain(machine);
  if (PresentDue(machine)) Present(machine);
  idle.Ended(machine, got);
}

void WebHost::WaitRetraces(pc::Machine& machine, std::uint32_t count) {
  const std::int64_t start = Now();
  if (PresentDue(machine)) Present(machine);
  const std::int64_t wait = pacing_.RetraceWait(count, start, Now());
  // Input arriving meanwhile stays queued for the next poll.
  if (wait > 0) platform_->Wait(static_cast<double>(wait) / kNsPerMs, false);
  pacing_.RetracesWaited(Now() - start);
}

}  // namespace veldo::host
