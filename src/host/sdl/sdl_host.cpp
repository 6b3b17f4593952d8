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
#include "host/sdl/window_host.h"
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

// The window system for the window host: one SDL window with a renderer and one streaming
// texture, the picture drawn at 4:3 with black bars.
class SdlPlatform final : public WindowPlatform {
 public:
  pc::Result<> Start();
  void Stop();

  bool Open() const override { return window != nullptr; }

  bool NextEvent(Event& event, int timeout_ms) override {
    SDL_Event e;
    int got = 0;
    if (timeout_ms == 0) {
      got = SDL_PollEvent(&e);
    } else if (timeout_ms < 0) {
      got = SDL_WaitEvent(&e);
    } else {
      got = SDL_WaitEventTimeout(&e, timeout_ms);
    }
    if (got == 0) return false;
    event = Translate(e);
    return true;
  }

  void Pump() override { SDL_PumpEvents(); }
  bool Gone() override { return x11::WindowGone(); }

  bool Upload(const Frame& frame) override {
    if (texture == nullptr || texture_w != frame.width || texture_h != frame.height) {
      DestroyTexture();
      texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  frame.width, frame.height);
      if (texture == nullptr) return false;
      texture_w = frame.width;
      texture_h = frame.height;
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
      SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return false;
    CopyFrameRows(frame, pixels, pitch);
    SDL_UnlockTexture(texture);
    return true;
  }

  void Present() override {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (texture != nullptr) {
      const DrawRect r = Target();
      const SDL_Rect dst{r.x, r.y, r.w, r.h};
      SDL_RenderCopy(renderer, texture, nullptr, &dst);
    }
    SDL_RenderPresent(renderer);
  }

  DrawRect Target() override {
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer, &viewport);
    DrawRect r = FitFourThree(viewport.w, viewport.h);
    r.x += viewport.x;
    r.y += viewport.y;
    return r;
  }

  void PointToPixel(int wx, int wy, int& px, int& py) override {
    int window_w = 0, window_h = 0, output_w = 0, output_h = 0;
    SDL_GetWindowSize(window, &window_w, &window_h);
    if (SDL_GetRendererOutputSize(renderer, &output_w, &output_h) != 0) {
      output_w = window_w;
      output_h = window_h;
    }
    px = window_w > 0 ? static_cast<int>(static_cast<std::int64_t>(wx) * output_w / window_w) : wx;
    py = window_h > 0 ? static_cast<int>(static_cast<std::int64_t>(wy) * output_h / window_h) : wy;
  }

  bool ToggleFullScreen() override {
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    // Without a window manager nothing makes the window full screen, but the renderer would
    // draw for the whole display and show only the window's share of it: stay windowed.
    if (!full && !x11::HasWindowManager(window)) return false;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    return true;
  }

  std::int64_t NowNs() override { return SteadyNanoseconds(); }
  void SleepNs(std::int64_t ns) override {
    std::this_thread::sleep_for(std::chrono::nanoseconds(ns));
  }

 private:
  void DestroyTexture() {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    texture = nullptr;
    texture_w = texture_h = 0;
  }

  static int DriverButton(std::uint8_t sdl_button) {
    if (sdl_button == SDL_BUTTON_LEFT) return 0;
    if (sdl_button == SDL_BUTTON_RIGHT) return 1;
    return -1;
  }

  Event Translate(const SDL_Event& e) {
    using Kind = Event::Kind;
    Event event;
    switch (e.type) {
      case SDL_QUIT:
        event.kind = Kind::kClose;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            event.kind = Kind::kClose;
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            event.kind = Kind::kFocusLost;
            break;
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_RESIZED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_MAXIMIZED:
          case SDL_WINDOWEVENT_RESTORED:
            event.kind = Kind::kRepaint;
            break;
          default:
            break;
        }
        break;
      case SDL_SYSWMEVENT:
        // Another client destroyed the window: Gone() says so from now on.
        x11::NoteDestroyed(e.syswm.msg, window);
        break;
      case SDL_RENDER_TARGETS_RESET:
        event.kind = Kind::kPictureLost;
        break;
      case SDL_RENDER_DEVICE_RESET:
        DestroyTexture();
        event.kind = Kind::kPictureLost;
        break;
      case SDL_KEYDOWN: {
        const auto scancode = e.key.keysym.scancode;
        const std::uint16_t modifiers = e.key.keysym.mod;
        if (IsFullScreenToggle(scancode, modifiers)) {
          if (e.key.repeat == 0) event.kind = Kind::kFullScreenToggle;
        } else if (auto key = DosKeyFromScancode(scancode, modifiers)) {
          event.kind = Kind::kKey;
          event.key = *key;
        }
        break;
      }
      case SDL_TEXTINPUT:
        event.kind = Kind::kText;
        for (const std::uint8_t c : TextToCp437(e.text.text)) event.text += static_cast<char>(c);
        break;
      case SDL_MOUSEMOTION:
        event.kind = Kind::kMotion;
        event.x = e.motion.x;
        event.y = e.motion.y;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        event.button = DriverButton(e.button.button);
        if (event.button < 0) break;
        event.kind = e.type == SDL_MOUSEBUTTONDOWN ? Kind::kPress : Kind::kRelease;
        event.x = e.button.x;
        event.y = e.button.y;
        break;
      default:
        break;
    }
    return event;
  }

  bool sdl_started = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int texture_w = 0;
  int texture_h = 0;
};

pc::Result<> SdlPlatform::Start() {
  SdlPlatform& s = *this;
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
  return {};
}

void SdlPlatform::Stop() {
  SdlPlatform& s = *this;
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
  DestroyTexture();
  if (s.renderer != nullptr) SDL_DestroyRenderer(s.renderer);
  s.renderer = nullptr;
  if (s.window != nullptr) SDL_DestroyWindow(s.window);
  s.window = nullptr;
  x11::Settle();
  if (s.sdl_started) SDL_Quit();
  s.sdl_started = false;
  x11::ReleaseErrors();
}

}  // namespace

struct SdlHost::State {
  explicit State(bool mouse) : host(platform, mouse) {}
  SdlPlatform platform;
  WindowHost host;
};

SdlHost::SdlHost(bool mouse) : state_(std::make_unique<State>(mouse)) {}

SdlHost::~SdlHost() {
  Stop();
}

pc::Result<> SdlHost::Start(pc::Machine& machine) {
  State& s = *state_;
  if (s.platform.Open()) {
    s.host.Reopened(machine);
    return {};
  }
  pc::Result<> started = s.platform.Start();
  if (!started) return started;
  s.host.Opened(machine);
  return {};
}

void SdlHost::Stop() {
  state_->platform.Stop();
  state_->host.Closed();
}

void SdlHost::Poll(pc::Machine& machine) {
  state_->host.Poll(machine);
}

void SdlHost::WaitRetraces(pc::Machine& machine, std::uint32_t count) {
  state_->host.WaitRetraces(machine, count);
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
