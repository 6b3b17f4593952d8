// SPDX-License-Identifier: GPL-3.0-or-later
// The picture decoder: a 640 x 480 four-plane picture decoded into the planar display at x 0
// (whole bytes) and at x 70 (every byte split across two display bytes), and the same file
// loaded by SDL2_image's PCX loader into an 8-bit surface, for comparison; and the decode of the
// same file from a real directory beside the decode from memory, with their ratio.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/disk/directory_disk.h"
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

// The picture in a directory of its own, removed at the end.
class PictureDirectory {
 public:
  PictureDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veldo-pcx-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    std::ofstream(path_ + "/7PIC.PCX", std::ios::binary) << Picture();
  }
  ~PictureDirectory() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  PictureDirectory(const PictureDirectory&) = delete;
  PictureDirectory& operator=(const PictureDirectory&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The decode with the picture read from a file in a real directory. Each iteration also times
// the same decode from memory, so "files_vs_memory" is the cost of the file reads in one run.
void BM_ShowPcxFromFile(benchmark::State& state) {
  PictureDirectory directory;
  veldo::testing::IdleHost host;
  veldo::host::DirectoryDisk disk(directory.Path());
  veldo::testing::NullPrinter printer;
  veldo::pc::Machine machine{host, disk, printer};
  machine.SelectMode(veldo::pc::ScreenMode::kVga640x480);
  Rig memory;
  using Clock = std::chrono::steady_clock;
  Clock::duration from_file{}, from_memory{};
  const int x = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const auto start = Clock::now();
    if (!veldo::services::ShowPcx(machine, "7PIC.PCX", x, 0)) {
      state.SkipWithError("picture not decoded from the file");
    }
    const auto middle = Clock::now();
    if (!veldo::services::ShowPcx(memory.machine, "7PIC.PCX", x, 0)) {
      state.SkipWithError("picture not decoded from memory");
    }
    from_file += middle - start;
    from_memory += Clock::now() - middle;
    benchmark::DoNotOptimize(machine.Display().Generation());
  }
  state.counters["files_vs_memory"] =
      from_memory.count() > 0
          ? static_cast<double>(from_file.count()) / static_cast<double>(from_memory.count())
          : 0.0;
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Picture().size()));
}
BENCHMARK(BM_ShowPcxFromFile)->Arg(0)->Arg(70)->Unit(benchmark::kMicrosecond);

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
