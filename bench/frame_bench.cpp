// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of turning one 640 x 480 screen into window texture pixels, and of one scaled
// present through the software renderer (the slowest path a window can get).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "host/picture/frame.h"
#include "host/picture/screen_state.h"
#include "pc/machine.h"
#include "support/stubs.h"

namespace {

// A VGA screen full of colour: diagonal stripes in all 16 colours, a changed palette and a
// visible pointer.
struct VgaScreen {
  veldo::testing::IdleHost host;
  veldo::testing::EmptyDisk disk;
  veldo::testing::NullPrinter printer;
  veldo::pc::Machine machine{host, disk, printer};

  VgaScreen() {
    machine.SelectMode(veldo::pc::ScreenMode::kVga640x480);
    auto& d = machine.Display();
    for (int y = 0; y < d.Height(); ++y) {
      for (int x = 0; x < d.Width(); ++x) d.SetPixel(x, y, ((x + y) / 7) & 15);
    }
    d.SetPalette(3, {10, 20, 30});
    machine.Mouse().Install(2);
    machine.Mouse().Reset(640, 480);
    machine.Mouse().Show();
  }
};

void BM_RenderScreenVga(benchmark::State& state) {
  VgaScreen screen;
  veldo::host::Frame frame;
  for (auto _ : state) {
    veldo::host::RenderFrame(screen.machine, frame, true);
    benchmark::DoNotOptimize(frame.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_RenderScreenVga);

// Software renderer drawing into a 1280 x 960 surface, with a streaming texture as the window
// host makes.
struct SoftwareTarget {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;

  SoftwareTarget() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface != nullptr) renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer != nullptr) {
      texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  640, 480);
    }
    if (texture != nullptr) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  }
  ~SoftwareTarget() {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (surface != nullptr) SDL_FreeSurface(surface);
  }
  bool Ready() const { return texture != nullptr; }
  void Upload(const veldo::host::Frame& frame) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
    veldo::host::CopyFrameRows(frame, pixels, pitch);
    SDL_UnlockTexture(texture);
  }
};

void BM_RenderAndUploadVga(benchmark::State& state) {
  VgaScreen screen;
  SoftwareTarget target;
  if (!target.Ready()) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  veldo::host::Frame frame;
  for (auto _ : state) {
    veldo::host::RenderFrame(screen.machine, frame, true);
    target.Upload(frame);
  }
  state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_RenderAndUploadVga);

void BM_ScaledCopySoftware1280x960(benchmark::State& state) {
  VgaScreen screen;
  SoftwareTarget target;
  if (!target.Ready()) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  veldo::host::Frame frame;
  veldo::host::RenderFrame(screen.machine, frame, true);
  target.Upload(frame);
  const SDL_Rect dst{0, 0, 1280, 960};
  for (auto _ : state) {
    SDL_RenderClear(target.renderer);
    SDL_RenderCopy(target.renderer, target.texture, nullptr, &dst);
    SDL_RenderFlush(target.renderer);
    benchmark::DoNotOptimize(target.surface->pixels);
  }
}
BENCHMARK(BM_ScaledCopySoftware1280x960);

}  // namespace
