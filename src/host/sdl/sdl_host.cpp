// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/sdl/sdl_host.h"

#include <SDL.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "host/picture/frame.h"
#include "host/core/pacing.h"
#include "host/picture/screen_state.h"
#include "host/sdl/sdl_input.h"
#include "host/sdl/x11_window.h"
#include "pc/geometry.h"

namespace veldo::host {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kInitialWidth = 960;
constexpr int kInitialHeight = 720;
constexpr int kMinimumWidth = 320;
constexpr int kMinimumHeight = 240;

[[maybe_unused]] bool EnvSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

// Starts the video system. Its libraries keep a few allocations of their start-up for good
// (the message bus connection), which a leak-checking build is told to ignore.
bool InitVideo() {
#if defined(__SANITIZE_ADDRESS__)
  __lsan::ScopedDisabler disabler;
#endif
  return SDL_Init(SDL_INIT_VIDEO) == 0;
}

// The displays the environment names, for a message.
std::string DisplayNames() {
  std::string names;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    if (!names.empty()) names += ", ";
    names += std::string(name) + "=" + value;
  }
  return names;
}

// SDL's error text on one line.
std::string SdlError() {
  std::string text = SDL_GetError();
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text.empty() ? "unknown error" : text;
}

}  // namespace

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

struct SdlHost::State {
  bool sdl_started = false;
  bool mouse_on = true;  // a driver is installed
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int texture_w = 0;
  int texture_h = 0;

  Frame frame;
  std::optional<ScreenKey> uploaded;  // what the texture holds; empty when it must be redrawn
  bool repaint = false;               // the window needs presenting even if the screen is unchanged
  bool closed = false;  // the window was closed: every later poll powers off

  Pacing pacing;

  bool Started() const { return window != nullptr; }

  void DestroyTexture() {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    texture = nullptr;
    texture_w = texture_h = 0;
    uploaded.reset();
  }

  bool ScreenChanged(const pc::Machine& machine) const {
    return !uploaded || *uploaded != CurrentScreenKey(machine);
  }
  bool Dirty(const pc::Machine& machine) const { return repaint || ScreenChanged(machine); }
  bool PresentDue(const pc::Machine& machine) const {
    return Dirty(machine) && pacing.PresentDue(SteadyNanoseconds());
  }

  // The draw rectangle in renderer coordinates (output pixels, which differ from window points
  // under high-DPI scaling).
  DrawRect Target() const {
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer, &viewport);
    DrawRect r = FitFourThree(viewport.w, viewport.h);
    r.x += viewport.x;
    r.y += viewport.y;
    return r;
  }

  void Upload(const pc::Machine& machine) {
    const ScreenKey key = CurrentScreenKey(machine);
    RenderFrame(machine, frame, true);
    if (texture == nullptr || texture_w != frame.width || texture_h != frame.height) {
      DestroyTexture();
      texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  frame.width, frame.height);
      if (texture == nullptr) return;
      texture_w = frame.width;
      texture_h = frame.height;
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
      SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
    CopyFrameRows(frame, pixels, pitch);
    SDL_UnlockTexture(texture);
    uploaded = key;
  }

  void Present(const pc::Machine& machine) {
    if (ScreenChanged(machine)) Upload(machine);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (texture != nullptr) {
      const DrawRect r = Target();
      const SDL_Rect dst{r.x, r.y, r.w, r.h};
      SDL_RenderCopy(renderer, texture, nullptr, &dst);
    }
    SDL_RenderPresent(renderer);
    repaint = false;
    pacing.Presented(SteadyNanoseconds());
  }

  void ToggleFullScreen() {
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    // Without a window manager nothing makes the window full screen, but the renderer would
    // draw for the whole display and show only the window's share of it: stay windowed.
    if (!full && !x11::HasWindowManager(window)) return;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    repaint = true;
  }

  // Window position (points) to driver coordinates; moves the pointer there as far as the
  // driver's limits let it. Returns the position pressed, which is outside the limits when the
  // point lies outside them or outside the picture.
  pc::PixelPoint MovePointer(pc::Machine& machine, int wx, int wy) {
    int window_w = 0, window_h = 0, output_w = 0, output_h = 0;
    SDL_GetWindowSize(window, &window_w, &window_h);
    if (SDL_GetRendererOutputSize(renderer, &output_w, &output_h) != 0) {
      output_w = window_w;
      output_h = window_h;
    }
    const int px =
        window_w > 0 ? static_cast<int>(static_cast<std::int64_t>(wx) * output_w / window_w) : wx;
    const int py =
        window_h > 0 ? static_cast<int>(static_cast<std::int64_t>(wy) * output_h / window_h) : wy;
    int screen_w = 0, screen_h = 0;
    DriverScreenSize(machine, screen_w, screen_h);
    const DrawRect target = Target();
    int x = 0, y = 0;
    WindowToDriver(target, px, py, screen_w, screen_h, x, y);
    pc::MouseDriver& mouse = machine.Mouse();
    const int pressed_x = px < target.x ? -1 : px >= target.x + target.w ? screen_w : x;
    const int pressed_y = py < target.y ? -1 : py >= target.y + target.h ? screen_h : y;
    mouse.HostMoveWithin(x, y);
    return {pressed_x, pressed_y};
  }

  static int DriverButton(std::uint8_t sdl_button) {
    if (sdl_button == SDL_BUTTON_LEFT) return 0;
    if (sdl_button == SDL_BUTTON_RIGHT) return 1;
    return -1;
  }

  void Handle(pc::Machine& machine, const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        closed = true;
        throw pc::PowerOff{0};
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            closed = true;
            throw pc::PowerOff{0};
          case SDL_WINDOWEVENT_FOCUS_LOST:
            // A button let go while another window has the focus is never reported.
            machine.Mouse().HostReleaseAll();
            break;
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_RESIZED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_MAXIMIZED:
          case SDL_WINDOWEVENT_RESTORED:
            repaint = true;
            break;
          default:
            break;
        }
        break;
      case SDL_SYSWMEVENT:
        if (x11::NoteDestroyed(event.syswm.msg, window)) ThrowIfGone();
        break;
      case SDL_RENDER_TARGETS_RESET:
        uploaded.reset();
        repaint = true;
        break;
      case SDL_RENDER_DEVICE_RESET:
        DestroyTexture();
        repaint = true;
        break;
      case SDL_KEYDOWN: {
        const auto scancode = event.key.keysym.scancode;
        const std::uint16_t modifiers = event.key.keysym.mod;
        if (IsFullScreenToggle(scancode, modifiers)) {
          if (event.key.repeat == 0) ToggleFullScreen();
          break;
        }
        if (auto key = DosKeyFromScancode(scancode, modifiers)) {
          if (key->extended) {
            machine.Keys().PushExtended(key->code);
          } else {
            machine.Keys().PushChar(key->code);
          }
        }
        break;
      }
      case SDL_TEXTINPUT:
        for (std::uint8_t c : TextToCp437(event.text.text)) machine.Keys().PushChar(c);
        break;
      case SDL_MOUSEMOTION:
        if (!mouse_on) break;
        MovePointer(machine, event.motion.x, event.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const int button = DriverButton(event.button.button);
        if (button < 0 || !mouse_on) break;
        const pc::PixelPoint at = MovePointer(machine, event.button.x, event.button.y);
        if (event.type == SDL_MOUSEBUTTONDOWN) {
          machine.Mouse().HostPressAt(button, at.x, at.y);
        } else {
          machine.Mouse().HostRelease(button);
        }
        break;
      }
      default:
        break;
    }
  }

  // Another client destroyed the window: the program ends as after a close request.
  void ThrowIfGone() {
    if (!x11::WindowGone()) return;
    closed = true;
    throw pc::PowerOff{0};
  }

  // Handles every queued event; returns whether there was any.
  bool Drain(pc::Machine& machine) {
    bool any = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      any = true;
      Handle(machine, event);
    }
    return any;
  }
};

SdlHost::SdlHost(bool mouse) : state_(std::make_unique<State>()) {
  state_->mouse_on = mouse;
}

SdlHost::~SdlHost() {
  Stop();
}

pc::Result<> SdlHost::Start(pc::Machine& machine) {
  State& s = *state_;
  if (s.Started()) {
    if (s.mouse_on) machine.Mouse().Install(2);
    return {};
  }
  auto fail = [&](std::string message) -> pc::Result<> {
    Stop();
    return pc::Fail(std::move(message));
  };
#if defined(__unix__) && !defined(__APPLE__)
  if (!EnvSet("SDL_VIDEODRIVER") && !EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY")) {
    return fail("no graphical display: DISPLAY and WAYLAND_DISPLAY are not set");
  }
#endif
  // Only the drivers that show a window on a desktop: when the display named cannot be reached,
  // the video system would otherwise fall back to one that draws off screen or on the console,
  // and the program would run where nobody sees it. A person who names a driver gets it.
  const bool driver_chosen = EnvSet("SDL_VIDEODRIVER");
  if (!driver_chosen) {
    // Only those the environment names a display for: a driver tried without one complains
    // on standard error.
    std::string drivers = EnvSet("DISPLAY") ? "x11" : "";
    if (EnvSet("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (!InitVideo()) {
    if (driver_chosen) return fail("cannot start the video system: " + SdlError());
    return fail("no graphical display can be reached (" + DisplayNames() + "): " + SdlError());
  }
  s.sdl_started = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver_chosen && (driver == nullptr || (std::string_view(driver) != "x11" &&
                                               std::string_view(driver) != "wayland"))) {
    return fail("no graphical display can be reached (" + DisplayNames() + ")");
  }

  int width = kInitialWidth, height = kInitialHeight;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 &&
      (usable.w < kInitialWidth || usable.h < kInitialHeight)) {
    const DrawRect fit =
        FitFourThree(std::min(usable.w, kInitialWidth), std::min(usable.h, kInitialHeight));
    width = std::max(fit.w, kMinimumWidth);
    height = std::max(fit.h, kMinimumHeight);
  }
  s.window = SDL_CreateWindow("VELDO", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                              height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (s.window == nullptr) return fail("cannot open the window: " + SdlError());
  SDL_SetWindowMinimumSize(s.window, kMinimumWidth, kMinimumHeight);
  x11::GuardErrors(s.window);
  // The server's notice that another client destroyed the window comes as a window-system
  // event.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  s.renderer = SDL_CreateRenderer(s.window, -1, 0);
  if (s.renderer == nullptr) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
  if (s.renderer == nullptr) return fail("cannot draw into the window: " + SdlError());

  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  if (s.mouse_on) machine.Mouse().Install(2);
  s.closed = false;
  s.repaint = true;
  s.Present(machine);
  return {};
}

void SdlHost::Stop() {
  State& s = *state_;
  if (x11::WindowGone()) {
    // Another client destroyed the window: shutting the video system down would only send
    // requests for it, and their errors would reach Xlib's handler, which ends the process with
    // a dump. What the window held goes with the process.
    s.texture = nullptr;
    s.renderer = nullptr;
    s.window = nullptr;
    s.sdl_started = false;
    return;
  }
  s.DestroyTexture();
  if (s.renderer != nullptr) SDL_DestroyRenderer(s.renderer);
  s.renderer = nullptr;
  if (s.window != nullptr) SDL_DestroyWindow(s.window);
  s.window = nullptr;
  x11::Settle();
  if (s.sdl_started) SDL_Quit();
  s.sdl_started = false;
  x11::ReleaseErrors();
}

void SdlHost::Poll(pc::Machine& machine) {
  State& s = *state_;
  if (s.closed) throw pc::PowerOff{0};
  if (!s.Started()) return;
  IdleWait& idle = s.pacing.Idle();
  const bool took = idle.ProgramTook(machine);
  const bool had_events = s.Drain(machine);
  s.ThrowIfGone();
  const bool paced = s.pacing.TakePaced();
  if (s.PresentDue(machine)) {
    s.Present(machine);
    idle.Ended(machine, had_events);
    return;
  }
  const int wait =
      had_events ? IdleWait::kNone : idle.Wait(machine, took, paced, Pacing::kBoundedWaitMs);
  if (wait == IdleWait::kNone) {
    idle.Ended(machine, had_events);
    return;
  }
  // Nothing to do now: sleep until an event arrives. A present still due bounds the sleep, as
  // does an animation the program paces with retraces; an idle screen waits for the event.
  SDL_Event event;
  bool got = false;
  if (s.Dirty(machine)) {
    const auto due = std::chrono::nanoseconds(s.pacing.UntilPresent(SteadyNanoseconds()));
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(due).count();
    const int bound = wait < 0 ? static_cast<int>(Pacing::kPresentIntervalNs / 1'000'000) : wait;
    got =
        SDL_WaitEventTimeout(&event, static_cast<int>(std::clamp<std::int64_t>(ms, 1, bound))) != 0;
  } else if (wait > 0) {
    got = SDL_WaitEventTimeout(&event, wait) != 0;
  } else {
    got = SDL_WaitEvent(&event) != 0;
  }
  if (got) {
    s.Handle(machine, event);
    s.Drain(machine);
  }
  s.ThrowIfGone();
  if (s.PresentDue(machine)) s.Present(machine);
  idle.Ended(machine, got);
}

void SdlHost::WaitRetraces(pc::Machine& machine, std::uint32_t count) {
  State& s = *state_;
  const std::int64_t start = SteadyNanoseconds();
  if (s.Started() && s.PresentDue(machine)) s.Present(machine);
  const std::int64_t wait = s.pacing.RetraceWait(count, start, SteadyNanoseconds());
  const Clock::time_point end = Clock::now() + std::chrono::nanoseconds(wait);
  for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
    // Long waits keep the window responsive; the events stay queued for the next poll.
    if (s.Started()) SDL_PumpEvents();
    std::this_thread::sleep_for(
        std::min<Clock::duration>(end - now, std::chrono::milliseconds(Pacing::kBoundedWaitMs)));
  }
  s.pacing.RetracesWaited(SteadyNanoseconds() - start);
}

bool GraphicalDisplayPresent() {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
  // Without a display named in the environment only a video driver chosen by hand can work
  // (a console's own driver); SDL's search would otherwise end in its off-screen driver, after
  // every library it tries has written its complaint on the terminal.
  const auto named = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  if (!named("DISPLAY") && !named("WAYLAND_DISPLAY") && !named("SDL_VIDEODRIVER")) return false;
  bool present = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (present) {
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    present = named("SDL_VIDEODRIVER") || (driver != "offscreen" && driver != "dummy");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  SDL_Quit();
  return present;
}

}  // namespace veldo::host
