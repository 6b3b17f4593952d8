// SPDX-License-Identifier: GPL-3.0-or-later
// Bytes the terminal host sends for the screens of the program, counted through the real
// encoder: the opening screen's first paint, the main menu, one Up or Down, and a pointer
// highlight (which redraws the page of items). Reported as counters; time is not the point.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "app/program.h"
#include "host/disk/directory_disk.h"
#include "host/headless/headless_host.h"
#include "host/terminal/screen_encoder.h"
#include "host/terminal/terminal_host.h"

namespace {

using veldo::host::ScreenEncoder;

// The headless host, presenting every poll through the terminal encoder like the terminal
// host does, and remembering the bytes sent since the last mark.
class CountingHost final : public veldo::pc::Host {
 public:
  CountingHost(std::vector<veldo::host::Step> steps, std::ostream& out, bool bce)
      : inner_(std::move(steps), out),
        encoder_(veldo::host::ColourMode::kTheme16, "\x1b[?25l", "\x1b[?25h", bce) {
    encoder_.CursorHidden();  // as the terminal host hides it when it takes the terminal
  }
  void Poll(veldo::pc::Machine& machine) override {
    Present(machine);
    inner_.Poll(machine);
  }
  void WaitRetraces(veldo::pc::Machine& machine, std::uint32_t) override { Present(machine); }
  std::vector<std::size_t> marks;

 private:
  void Present(veldo::pc::Machine& machine) {
    ScreenEncoder::Screen screen;
    veldo::host::CaptureScreen(machine, screen);
    std::string out;
    encoder_.Encode(screen, out);
    if (!out.empty()) {
      marks.push_back(out.size());
    }
  }
  veldo::host::HeadlessHost inner_;
  ScreenEncoder encoder_;
};

std::vector<std::size_t> Frames(const std::vector<std::string>& words, bool mouse, bool bce) {
  std::vector<veldo::host::Step> steps;
  for (const auto& w : words) {
    if (!veldo::host::ParseStep(w, steps)) std::abort();
  }
  std::ostringstream out;
  CountingHost host(steps, out, bce);
  veldo::host::DirectoryDisk disk(VELDO_BENCH_DATA_DIR);
  veldo::host::FilePrinter printer;
  veldo::pc::Machine machine(host, disk, printer);
  if (mouse) machine.Mouse().Install(2);
  veldo::app::Program program(machine);
  program.Run({0, "C:", 0});
  return host.marks;
}

// state.range(0): 1 when the terminal erases with the background colour (bce, as xterm), 0
// when it does not (as tmux's description says).
void BM_TerminalBytes(benchmark::State& state) {
  const bool bce = state.range(0) != 0;
  std::vector<std::size_t> keys, pointer;
  for (auto _ : state) {
    keys = Frames({"idle:2", "ENTER", "idle:2", "DOWN", "idle:2", "UP", "idle:2"}, false, bce);
    pointer = Frames({"idle:2", "ENTER", "idle:2", "cell:left:12,35", "idle:2"}, true, bce);
  }
  // Frames: opening screen, main menu, Down, Up / opening, main menu, pointer highlight.
  if (keys.size() >= 4) {
    state.counters["first_paint"] = static_cast<double>(keys[0]);
    state.counters["main_menu"] = static_cast<double>(keys[1]);
    state.counters["down"] = static_cast<double>(keys[2]);
    state.counters["up"] = static_cast<double>(keys[3]);
  }
  if (pointer.size() >= 3) state.counters["pointer_highlight"] = static_cast<double>(pointer[2]);
}
BENCHMARK(BM_TerminalBytes)->Arg(1)->Arg(0)->Iterations(1);

// A character typed into a form where the cursor stands: the floor is the character itself,
// one byte. x_floor is the bytes sent over that.
void BM_TerminalBytesTypedCharacter(benchmark::State& state) {
  const bool bce = state.range(0) != 0;
  std::vector<std::size_t> frames;
  const std::vector<std::string> to_form = {"idle:2", "ENTER",    "idle:2", "DOWN",   "DOWN",
                                            "DOWN",   "DOWN",     "DOWN",   "ENTER",  "idle:2",
                                            "ENTER",  "type:rex", "ENTER",  "type:Y", "idle:2"};
  for (auto _ : state) {
    std::vector<std::string> words = to_form;
    for (const char* w : {"type:a", "idle:2", "type:b", "idle:2", "type:c", "idle:2"}) {
      words.push_back(w);
    }
    frames = Frames(words, false, bce);
  }
  if (frames.size() >= 3) {
    const double typed = static_cast<double>(frames[frames.size() - 1]);
    state.counters["typed_character"] = typed;
    state.counters["x_floor"] = typed / 1.0;
  }
}
BENCHMARK(BM_TerminalBytesTypedCharacter)->Arg(1)->Arg(0)->Iterations(1);

}  // namespace
