// SPDX-License-Identifier: GPL-3.0-or-later
// A long walk through every menu and page and back, a thousand times over in one program: it
// must end normally on Q, with the heap and the stack as flat at the end as at the start.

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/harness.h"

namespace veldo::testing {
namespace {

// One round from the main menu through every screen of this build and back to the main menu.
std::vector<std::string> Round() {
  std::vector<std::string> r;
  auto add = [&r](const std::vector<std::string>& w) { r.insert(r.end(), w.begin(), w.end()); };
  add(Join({Pick(1), {"SPACE", "SPACE"}}));  // the commandments
  // The advisor: Small, its results and their second page, back; Medium, cleared, all 49
  // listed and one opened, its next breed, and Selection to the advisor's introduction and
  // questions again; Very Large in a small space, NO MATCH selected, back; and out to the main
  // menu.
  add(Join({Pick(2), {"ENTER", "ENTER", "END", "type:M", "ESC"}}));
  add({"DOWN", "ENTER", "DEL", "END", "DOWN", "ENTER", "type:N", "type:S", "ENTER"});
  add(Join({{"DOWN", "DOWN", "DOWN", "ENTER"},
            std::vector<std::string>(11, "DOWN"),
            {"ENTER", "END", "ENTER", "ESC"}}));
  add(Pick(3));                                                        // breeds
  for (int k = 1; k <= 7; ++k) add(Join({Pick(k), {"DOWN", "ESC"}}));  // each group and back
  add(Join({Pick(8), {"ESC"}}));                                       // mixed breeds: nothing
  add(Join({Pick(5), Pick(2), {"ESC"}}));                              // health
  add(Join({Pick(6), {"DOWN", "ESC"}}));                               // documents
  add(Pick(7));                                                        // nutrition and pages
  for (int k = 1; k <= 4; ++k) {
    add(Join({Pick(k), k == 4 ? std::vector<std::string>{"SPACE", "SPACE"}
                              : std::vector<std::string>{"SPACE"}}));
  }
  add({"ESC"});
  add(Pick(8));  // understanding and pages
  for (int k = 1; k <= 4; ++k) {
    add(Join({Pick(k), k == 2 ? std::vector<std::string>{"SPACE", "SPACE"}
                              : std::vector<std::string>{"SPACE"}}));
  }
  add({"ESC"});
  add(Pick(9));  // interesting facts and pages
  for (int k = 1; k <= 5; ++k) {
    add(Join({Pick(k), k >= 3 ? std::vector<std::string>{"SPACE", "SPACE"}
                              : std::vector<std::string>{"SPACE"}}));
  }
  add({"ESC"});
  return r;
}

// The same walk with the mouse in a text profile: left press to highlight, right press to open,
// the MAIN and BREEDS buttons to go back, clicks to turn and end the pages.
std::vector<std::string> MouseRound() {
  std::vector<std::string> r;
  auto add = [&r](const std::vector<std::string>& w) { r.insert(r.end(), w.begin(), w.end()); };
  auto open = [](int k) {
    const std::string cell = std::to_string(9 + k) + ",40";
    return std::vector<std::string>{"cell:left:" + cell, "cell:right:" + cell};
  };
  const std::string click = "cell:left:5,5";
  add(Join({open(1), {click, click}}));  // the commandments
  // The advisor: Small, OK, MORE, a highlight, CANCEL; CLEAR; Very Large in a small space,
  // OK, NO MATCH selected; MAIN.
  add(Join({open(2),
            {click, "cell:left:11,6", "cell:left:20,70", "cell:left:20,40", "cell:left:11,40",
             "cell:left:20,40", "cell:left:18,70", "cell:left:14,6", "cell:left:17,35",
             "cell:left:20,70"},
            open(1),
            {"cell:left:22,70"}}));
  add(open(3));  // breeds, each group and its BREEDS button, then MAIN
  for (int k = 1; k <= 7; ++k) add(Join({open(k), {"cell:left:21,40"}}));
  add({"cell:left:19,40"});
  add(Join({open(5), {"cell:left:19,40"}}));  // health
  add(Join({open(6), {"cell:left:14,40"}}));  // documents
  add(open(7));                               // nutrition and its pages
  for (int k = 1; k <= 4; ++k)
    add(Join({open(k),
              k == 4 ? std::vector<std::string>{click, click} : std::vector<std::string>{click}}));
  add({"cell:left:15,40"});
  add(open(8));  // understanding and its pages
  for (int k = 1; k <= 4; ++k)
    add(Join({open(k),
              k == 2 ? std::vector<std::string>{click, click} : std::vector<std::string>{click}}));
  add({"cell:left:15,40"});
  add(open(9));  // interesting facts and their pages
  for (int k = 1; k <= 5; ++k)
    add(Join({open(k),
              k >= 3 ? std::vector<std::string>{click, click} : std::vector<std::string>{click}}));
  add({"cell:left:15,40"});
  return r;
}

// The headless host, measuring as the program polls: the heap in use and the stack pointer.
class MeasuringHost final : public pc::Host {
 public:
  explicit MeasuringHost(std::vector<host::Step> steps) : inner_(std::move(steps), out_, 200000) {
    // Room for every sample up front, so that keeping them does not show as heap growth.
    heap.reserve(1 << 16);
  }
  void Poll(pc::Machine& machine) override {
    const char here = 0;
    const auto sp = reinterpret_cast<std::uintptr_t>(&here);
    stack_low = std::min(stack_low, sp);
    stack_high = std::max(stack_high, sp);
    if (++polls_ % 256 == 0 && heap.size() < heap.capacity()) heap.push_back(mallinfo2().uordblks);
    lowest_show_counter = std::min(lowest_show_counter, machine.Mouse().ShowCounter());
    inner_.Poll(machine);
  }
  void WaitRetraces(pc::Machine& machine, std::uint32_t count) override {
    inner_.WaitRetraces(machine, count);
  }
  bool Finished() const { return inner_.Finished(); }

  std::uintptr_t stack_low = UINTPTR_MAX, stack_high = 0;
  std::vector<std::size_t> heap;
  int lowest_show_counter = 0;

 private:
  std::ostringstream out_;
  host::HeadlessHost inner_;
  std::uint64_t polls_ = 0;
};

long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * 4;
}

struct Walk {
  int status = -1;
  bool quit = false;
  std::uint64_t navigations = 0;
  std::uintptr_t stack_span = 0;
  std::vector<std::size_t> heap;
  double seconds = 0;
  int lowest_show_counter = 0;
  bool pointer_visible = false;
};

Walk RunWalk(int rounds, int profile, bool mouse) {
  std::vector<std::string> words = {"ENTER"};
  const std::vector<std::string> round = mouse ? MouseRound() : Round();
  for (int i = 0; i < rounds; ++i) words.insert(words.end(), round.begin(), round.end());
  words.push_back("type:Q");
  words.push_back("DOWN");  // never taken when Q ends the program
  MeasuringHost host(Steps(words));
  ProgramOn on(host, profile, mouse);
  const auto start = std::chrono::steady_clock::now();
  Walk w;
  w.status = on.Run();
  w.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  w.quit = !host.Finished();
  w.navigations = on.program->Navigations();
  w.stack_span = host.stack_high - host.stack_low;
  w.heap = host.heap;
  w.lowest_show_counter = host.lowest_show_counter;
  w.pointer_visible = on.machine.Mouse().Visible();
  return w;
}

TEST(ScenarioLongWalk, AThousandRoundsEndNormallyWithFlatHeapAndStack) {
  struct Kind {
    int profile;
    bool mouse;
    int rounds;
  };
  // Graphics screens cost about a millisecond each to draw, so that walk is shorter.
  for (const Kind& k : {Kind{0, false, 1000}, Kind{0, true, 1000}, Kind{1, false, 100}}) {
    const int profile = k.profile, rounds = k.rounds;
    const std::string form = k.mouse ? "mouse" : "keyboard";
    SCOPED_TRACE("profile " + std::to_string(profile) + ", " + form);
    // One round and two rounds fix how many screens a round enters.
    const Walk one = RunWalk(1, profile, k.mouse);
    const Walk two = RunWalk(2, profile, k.mouse);
    ASSERT_EQ(one.status, 0);
    ASSERT_TRUE(one.quit) << "the walk ends on Q in the main menu";
    const std::uint64_t per_round = two.navigations - one.navigations;
    ASSERT_GT(per_round, 30u);

    const long rss_before = ResidentKb();
    const Walk w = RunWalk(rounds, profile, k.mouse);
    const long rss_after = ResidentKb();
    EXPECT_EQ(w.status, 0);
    EXPECT_TRUE(w.quit);
    EXPECT_EQ(w.navigations, one.navigations + per_round * static_cast<std::uint64_t>(rounds - 1))
        << "every round entered the same screens";
    // The dispatcher is a trampoline: a thousand rounds go no deeper than one.
    EXPECT_LE(w.stack_span, one.stack_span + 256) << "stack deeper over the long walk";
    EXPECT_LT(w.stack_span, 64u * 1024u);
    // The heap in use late in the walk is what it was early on.
    ASSERT_GE(w.heap.size(), 20u);
    const std::size_t tenth = w.heap.size() / 10;
    const std::size_t early = *std::max_element(w.heap.begin(), w.heap.begin() + tenth);
    const std::size_t late = *std::max_element(w.heap.end() - tenth, w.heap.end());
    // A leak of a few bytes a round would add kilobytes over a thousand rounds.
    EXPECT_LE(late, early + 16384) << "the heap grows over the walk";
    if (k.mouse) {
      // The pointer's show counter never runs away, and the menu shows the pointer at the end.
      EXPECT_EQ(w.lowest_show_counter, one.lowest_show_counter);
      EXPECT_TRUE(w.pointer_visible);
    }
    std::cout << "[ figures  ] profile " << profile << ", " << form << ": " << rounds << " rounds, "
              << w.navigations << " screens entered (" << per_round << " a round) in " << w.seconds
              << " s; stack span " << w.stack_span << " bytes (one round " << one.stack_span
              << "); heap in use early " << early << " late " << late << " bytes; resident "
              << rss_before << " kB before, " << rss_after << " kB after\n";
  }
}

}  // namespace
}  // namespace veldo::testing
