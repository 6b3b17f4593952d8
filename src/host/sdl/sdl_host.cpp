// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/sdl/sdl_host.h"

#include <SDL.h>

#include "host/core/address_sanitizer.h"

#if VELDO_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "host/core/pacing.h"
#include "host/core/wake_pipe.h"
#include "host/picture/frame.h"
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
// The smallest window at 4:3 in which every pixel of every screen (640 x 350, 640 x 480, and
// text mode's 640 x 400) still has an output pixel of its own.
constexpr int kMinimumWidth = 640;
constexpr int kMinimumHeight = 480;

// Signals that ask the program to stop: it unwinds, closes the window and then ends by the same
// signal, so that whatever started it (a shell, a service manager) sees how it ended.
constexpr std::array<int, 3> kStopSignals = {SIGINT, SIGTERM, SIGHUP};

// Signal handlers reach only static storage: the signal that asked the program to stop, and the
// pipe through which the handler wakes the thread that turns it into a window-system event (a
// handler may not touch the event queue itself).
struct WindowSignals {
  volatile std::sig_atomic_t stop_signal = 0;
  volatile std::sig_atomic_t wake_fd = -1;  // the write end of the pipe
};
WindowSignals window_signals;

void OnStopSignal(int signo) {
  window_signals.stop_signal = signo;
  WriteWakeByte(window_signals.wake_fd);
}

// Catches the stop signals while the window is open: each becomes a close event with the
// signal's number, delivered by a thread that sleeps on the pipe (so it costs no wake-up until a
// signal comes). A signal the program was started to ignore (nohup, a background job) stays
// ignored, but for SIGTERM.
class StopSignals {
 public:
  void Catch() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    read_fd_ = fds[0];
    window_signals.stop_signal = 0;
    window_signals.wake_fd = fds[1];
    thread_ = std::thread([fd = read_fd_] {
      char byte = 0;
      for (;;) {
        const ssize_t n = ::read(fd, &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || byte == 0) return;  // the host lets go
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
      }
    });
    for (const int signo : kStopSignals) {
      struct sigaction old {};
      ::sigaction(signo, nullptr, &old);
      if (signo != SIGTERM && old.sa_handler == SIG_IGN) continue;
      struct sigaction sa {};
      sa.sa_handler = OnStopSignal;
      sigemptyset(&sa.sa_mask);
      ::sigaction(signo, &sa, &old);
      old_actions_.emplace_back(signo, old);
    }
  }

  void Release() {
    for (auto it = old_actions_.rbegin(); it != old_actions_.rend(); ++it) {
      ::sigaction(it->first, &it->second, nullptr);
    }
    old_actions_.clear();
    const int write_end = window_signals.wake_fd;
    window_signals.wake_fd = -1;
    if (write_end >= 0) {
      const char stop = 0;
      [[maybe_unused]] const ssize_t n = ::write(write_end, &stop, 1);
      ::close(write_end);
    }
    if (thread_.joinable()) thread_.join();
    if (read_fd_ >= 0) ::close(read_fd_);
    read_fd_ = -1;
  }

  // The signal that stopped the program; 0 when none did.
  static int Caught() { return window_signals.stop_signal; }

 private:
  std::vector<std::pair<int, struct sigaction>> old_actions_;
  std::thread thread_;
  int read_fd_ = -1;
};

[[maybe_unused]] bool EnvSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

// Starts the video system. Its libraries keep a few allocations of their start-up for good
// (the message bus connection), which a leak-checking build is told to ignore.
bool InitSubSystem(std::uint32_t flags) {
#if VELDO_ADDRESS_SANITIZER
  __lsan::ScopedDisabler disabler;
#endif
  return SDL_InitSubSystem(flags) == 0;
}

// Whether the renderer draws with OpenGL on a software rasteriser (Mesa's llvmpipe, softpipe,
// swrast): it then costs more than SDL's own software renderer and keeps worker threads that
// wake for every present.
bool SoftwareOpenGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr ||
      std::string_view(info.name).substr(0, 6) != "opengl") {
    return false;
  }
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int kGlRenderer = 0x1F01;
  const auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (get == nullptr) return false;
  const unsigned char* name = get(kGlRenderer);
  if (name == nullptr) return false;
  const std::string_view renderer_name(reinterpret_cast<const char*>(name));
  for (const std::string_view soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
    if (renderer_name.find(soft) != std::string_view::npos) return true;
  }
  return false;
}

// The speaker's tone: a square wave near the PC speaker's usual beep.
constexpr int kBeepRate = 22050;
constexpr int kBeepHz = 880;
constexpr int kBeepMs = 150;
std::vector<std::int16_t> BeepSamples() {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(kBeepRate * kBeepMs / 1000));
  const int half_period = kBeepRate / (2 * kBeepHz);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = (static_cast<int>(i) / half_period) % 2 == 0 ? 6000 : -6000;
  }
  return samples;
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
  // The icon shown for the window from the next Start: size x size pixels, 0x00RRGGBB.
  void SetIcon(std::vector<std::uint32_t> pixels, int size) {
    icon = std::move(pixels);
    icon_size = size;
  }

  bool Open() const override { return window != nullptr; }

  bool NextEvent(Event& event, int timeout_ms) override {
    // While a beep plays, a wait ends with it, so that the sound device is closed again (an
    // open one keeps a thread busy feeding it).
    if (audio != 0) {
      const std::int64_t left_ms = (beep_end - NowNs() + 999'999) / 1'000'000;
      if (left_ms <= 0) {
        CloseAudio();
      } else if (timeout_ms < 0 || timeout_ms > left_ms) {
        if (Wait(event, static_cast<int>(left_ms))) return true;
        CloseAudio();
        if (timeout_ms > 0) timeout_ms = std::max(1, timeout_ms - static_cast<int>(left_ms));
      }
    }
    return Wait(event, timeout_ms);
  }

  void Pump() override { SDL_PumpEvents(); }
  bool Gone() override { return x11::WindowGone(); }

  bool Upload(const Frame& frame) override {
    if (texture == nullptr || texture_w != frame.width || texture_h != frame.height) {
      DestroyTexture();
      texture = SDL_CreateTexture(renderer, texture_format, SDL_TEXTUREACCESS_STREAMING,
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
    const DrawRect r = Target();
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer, &viewport);
    // The bars are cleared only where there are any: a picture that fills the window covers
    // everything the last one drew.
    if (texture == nullptr || r.w != viewport.w || r.h != viewport.h) {
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
      SDL_RenderClear(renderer);
    }
    if (texture != nullptr) {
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

  void Beep() override {
    if (audio == 0 && !OpenAudio()) return;
    const std::vector<std::int16_t> samples = BeepSamples();
    SDL_ClearQueuedAudio(audio);
    SDL_QueueAudio(audio, samples.data(), static_cast<std::uint32_t>(samples.size() * 2));
    SDL_PauseAudioDevice(audio, 0);
    beep_end = NowNs() + std::int64_t{kBeepMs + 50} * 1'000'000;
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

  bool Wait(Event& event, int timeout_ms) {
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

  // Opens a sound device for a beep; where none opens (no sound system, no device), the beep
  // stays silent and nothing is said.
  bool OpenAudio() {
    if (audio_failed) return false;
    if (!InitSubSystem(SDL_INIT_AUDIO)) {
      audio_failed = true;
      return false;
    }
    SDL_AudioSpec want{};
    want.freq = kBeepRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    {
#if VELDO_ADDRESS_SANITIZER
      __lsan::ScopedDisabler disabler;
#endif
      audio = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    }
    if (audio == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      audio_failed = true;
      return false;
    }
    return true;
  }

  void CloseAudio() {
    if (audio == 0) return;
    SDL_CloseAudioDevice(audio);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio = 0;
  }

  // A window manager keeps the window at its minimum size; without one the window is made
  // that large again when something shrank it below.
  void KeepMinimumSize() {
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (w >= kMinimumWidth && h >= kMinimumHeight) return;
    SDL_SetWindowSize(window, std::max(w, kMinimumWidth), std::max(h, kMinimumHeight));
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
        event.signal = StopSignals::Caught();
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            event.kind = Kind::kClose;
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            event.kind = Kind::kFocusLost;
            break;
          case SDL_WINDOWEVENT_RESIZED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            KeepMinimumSize();
            event.kind = Kind::kRepaint;
            break;
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_EXPOSED:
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
  // The frame's pixels are 0x00RRGGBB, as the window's own format mostly is: the software
  // renderer then scales without converting.
  std::uint32_t texture_format = SDL_PIXELFORMAT_ARGB8888;
  std::vector<std::uint32_t> icon;
  int icon_size = 0;
  SDL_AudioDeviceID audio = 0;
  bool audio_failed = false;
  std::int64_t beep_end = 0;
  StopSignals stop_signals;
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
  // The stop signals are the host's own (StopSignals), so that the program ends by them.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Mesa's software rasteriser would start a worker thread per core for the OpenGL renderer
  // that is tried first (and given up for the software renderer, below, when it is one); with
  // none it draws in the thread that asks. Other drivers do not read this, and a value the
  // person set is kept.
  setenv("LP_NUM_THREADS", "0", 0);
  if (!InitSubSystem(SDL_INIT_VIDEO)) {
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

  x11::GuardErrors(s.window);
  // The server's notice that another client destroyed the window comes as a window-system
  // event.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  s.renderer = SDL_CreateRenderer(s.window, -1, 0);
  // OpenGL on a software rasteriser (a display without a graphics driver, Xvfb, a remote X
  // server) draws the same picture as SDL's software renderer at a higher cost. A renderer the
  // person names is kept.
  if (s.renderer != nullptr && !EnvSet("SDL_RENDER_DRIVER") && SoftwareOpenGl(s.renderer)) {
    SDL_DestroyRenderer(s.renderer);
    s.renderer = nullptr;
  }
  if (s.renderer == nullptr) {
    // Drawn into the window system's own picture memory, without a test of OpenGL first.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (s.renderer == nullptr) return fail("cannot draw into the window: " + SdlError());
  SDL_RendererInfo info;
  s.texture_format = SDL_PIXELFORMAT_ARGB8888;
  if (SDL_GetRendererInfo(s.renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0 &&
      SDL_GetWindowPixelFormat(s.window) == SDL_PIXELFORMAT_RGB888) {
    s.texture_format = SDL_PIXELFORMAT_RGB888;
  }
  // Set once the renderer is made: making it may replace the window.
  SDL_SetWindowMinimumSize(s.window, kMinimumWidth, kMinimumHeight);
  if (!s.icon.empty()) {
    if (SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            s.icon.data(), s.icon_size, s.icon_size, 32, s.icon_size * 4, SDL_PIXELFORMAT_RGB888)) {
      SDL_SetWindowIcon(s.window, surface);
      SDL_FreeSurface(surface);
    }
  }
  s.stop_signals.Catch();

  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  return {};
}

void SdlPlatform::Stop() {
  SdlPlatform& s = *this;
  s.stop_signals.Release();
  CloseAudio();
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

void SdlHost::SetIcon(std::vector<std::uint32_t> pixels, int size) {
  state_->platform.SetIcon(std::move(pixels), size);
}

void SdlHost::EndByStopSignal() {
  const int signo = StopSignals::Caught();
  if (signo == 0 || state_->platform.Open()) return;
  window_signals.stop_signal = 0;
  std::signal(signo, SIG_DFL);
  std::raise(signo);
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
