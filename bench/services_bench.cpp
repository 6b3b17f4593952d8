// SPDX-License-Identifier: GPL-3.0-or-later
// The hot drawing services of the graphics profiles, and the time to the first full frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>
#include <string>

#include "app/program.h"
#include "host/disk/directory_disk.h"
#include "host/headless/headless_host.h"
#include "pc/machine.h"
#include "services/graphics.h"
#include "support/stubs.h"

namespace {

struct Bench {
  veldo::testing::IdleHost host;
  veldo::testing::EmptyDisk disk;
  veldo::testing::NullPrinter printer;
  veldo::pc::Machine machine{host, disk, printer};
  veldo::services::Graphics graphics{machine};
  Bench() { graphics.SetScreenMode(veldo::pc::ScreenMode::kEga640x350); }
};

void BM_GraphicsTextFullScreen(benchmark::State& state) {
  Bench b;
  const std::string line(80, 'W');
  for (auto _ : state) {
    for (int row = 1; row <= 25; ++row) b.graphics.DrawTextAtCell(line, row, 1, 15, 1);
  }
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_GraphicsTextFullScreen);

// Whole screens drawn beside the floor: a plain store of every byte of the 640 x 350 screen's
// four planes (the string store with every plane and bit enabled). x_floor is the drawing's
// time over the floor's, measured in the same iterations.
template <class Draw>
void AgainstTheFloor(benchmark::State& state, Draw draw) {
  Bench b;
  veldo::pc::PlanarDisplay& display = b.machine.Display();
  constexpr int kScreenBytes = 350 * veldo::pc::PlanarDisplay::kBytesPerRow;
  using Clock = std::chrono::steady_clock;
  Clock::duration drawing{}, floor{};
  int n = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    draw(b, n++);
    const auto t1 = Clock::now();
    display.WriteBytes(0, kScreenBytes, static_cast<std::uint8_t>(n));
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(display.ReadPlane(0, n % kScreenBytes));
    drawing += t1 - t0;
    floor += t2 - t1;
  }
  state.counters["x_floor"] = static_cast<double>(drawing.count()) /
                              static_cast<double>(std::max<long long>(floor.count(), 1));
}

void BM_FillScreenAgainstTheFloor(benchmark::State& state) {
  AgainstTheFloor(state, [](Bench& b, int n) { b.graphics.FillBox(0, 0, 639, 349, n & 15); });
}
BENCHMARK(BM_FillScreenAgainstTheFloor);

void BM_TextScreenAgainstTheFloor(benchmark::State& state) {
  const std::string line(80, 'W');
  AgainstTheFloor(state, [&](Bench& b, int n) {
    for (int row = 1; row <= 25; ++row) b.graphics.DrawTextAtCell(line, row, 1, n & 15, 1);
  });
}
BENCHMARK(BM_TextScreenAgainstTheFloor);

void BM_GraphicsTextUnaligned(benchmark::State& state) {
  Bench b;
  const std::string line(79, 'W');
  for (auto _ : state) {
    for (int row = 0; row < 25; ++row) b.graphics.DrawTextAtPixel(line, 3, row * 14, 15, 1);
  }
  state.SetItemsProcessed(state.iterations() * 1975);
}
BENCHMARK(BM_GraphicsTextUnaligned);

void BM_SaveRestoreResultsOverlay(benchmark::State& state) {
  Bench b;
  const int rects[2][4] = {{99, 77, 547, 108}, {220, 114, 435, 321}};
  veldo::services::RegionBuffer buffers[2];
  for (auto _ : state) {
    for (int i = 0; i < 2; ++i) {
      const auto* r = rects[i];
      buffers[i].assign(static_cast<std::size_t>(
                            veldo::services::Graphics::RegionSize(r[0], r[1], r[2], r[3], 4)) +
                            1,
                        0);
      veldo::services::Graphics::WriteRegionHeader(buffers[i], r[0], r[1], r[2], r[3], 15);
      b.graphics.SaveRegion(buffers[i], r[0], r[1], r[2], r[3]);
    }
    for (int i = 0; i < 2; ++i) {
      const auto* r = rects[i];
      b.graphics.RestoreRegion(buffers[i], r[0], r[1], r[2], r[3]);
    }
  }
}
BENCHMARK(BM_SaveRestoreResultsOverlay);

void BM_FloodFillBlueField(benchmark::State& state) {
  Bench b;
  int colour = 1;
  for (auto _ : state) {
    state.PauseTiming();
    b.graphics.FillBox(0, 0, 639, 349, 11);
    b.graphics.DrawBox(15, 10, 625, 340, 14);
    state.ResumeTiming();
    b.graphics.SetPoint(320, 175, colour);
    b.graphics.FloodFill(colour, 14);
    colour = colour == 1 ? 9 : 1;
  }
}
BENCHMARK(BM_FloodFillBlueField);

// Start-up to the first complete frame (the "Press Any Key" wait) on the headless host, with
// the shipped data.
void BM_StartupToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    std::ostringstream out;
    std::vector<veldo::host::Step> steps;  // none: the host stops at the first wait
    veldo::host::HeadlessHost headless(steps, out);
    veldo::host::DirectoryDisk disk(VELDO_BENCH_DATA_DIR);
    veldo::host::FilePrinter printer;
    veldo::pc::Machine machine(headless, disk, printer);
    veldo::app::Program program(machine);
    benchmark::DoNotOptimize(program.Run({0, "C:", static_cast<int>(state.range(0))}));
  }
}
BENCHMARK(BM_StartupToFirstFrame)->Arg(0)->Arg(1);

}  // namespace
