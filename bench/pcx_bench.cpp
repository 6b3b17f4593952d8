// SPDX-License-Identifier: GPL-3.0-or-later
// The picture decoder: a 640 x 480 four-plane picture decoded into the planar display at x 0
// (whole bytes) and at x 70 (every byte split across two display bytes), and the same file
// loaded by SDL2_image's PCX loader into an 8-bit surface, for comparison.
#include <benchmark/benchmark.h>

#include <string>

#include "pc/machine.h"
#include "services/pcx.h"
#include "support/pcx_fixture.h"
#include "support/stubs.h"

#ifdef VELDO_BENCH_SDL_IMAGE
#include <SDL.h>
#include <SDL_image.h>
#endif

namespace {

// Large areas of one colour with edges and some fine detail, as a drawn picture has.
const std::string& Picture() {
  static const std::string file =
      veldo::testing::PcxFile(veldo::testing::MakePicture(640, 480, [](int x, int y) {
        const int dx = x - 320, dy = y - 240;
        int colour = (dx * dx + dy * dy) / 6000;
        if (x > 400 && y > 300) colour += (x ^ y) & 3;
        return colour;
      }));
  return file;
}

struct Rig {
  veldo::testing::IdleHost host;
  veldo::testing::MemoryDisk disk;
  veldo::testing::NullPrinter printer;
  veldo::pc::Machine machine{host, disk, printer};
  Rig() {
    machine.SelectMode(veldo::pc::ScreenMode::kVga640x480);
    disk.Put("7PIC.PCX", Picture());
  }
};

void BM_ShowPcx(benchmark::State& state) {
  Rig rig;
  const int x = static_cast<int>(state.range(0));
  for (auto _ : state) {
    if (!veldo::services::ShowPcx(rig.machine, "7PIC.PCX", x, 0)) {
      state.SkipWithError("picture not decoded");
    }
    benchmark::DoNotOptimize(rig.machine.Display().Generation());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Picture().size()));
}
BENCHMARK(BM_ShowPcx)->Arg(0)->Arg(70)->Unit(benchmark::kMicrosecond);

#ifdef VELDO_BENCH_SDL_IMAGE
void BM_SdlImageLoadPcx(benchmark::State& state) {
  const std::string& file = Picture();
  for (auto _ : state) {
    SDL_RWops* rw = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    SDL_Surface* surface = IMG_LoadPCX_RW(rw);
    SDL_RWclose(rw);
    if (surface == nullptr || surface->format->BitsPerPixel != 8) {
      state.SkipWithError("SDL2_image did not give an 8-bit surface");
      break;
    }
    benchmark::DoNotOptimize(surface->pixels);
    SDL_FreeSurface(surface);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}
BENCHMARK(BM_SdlImageLoadPcx)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
