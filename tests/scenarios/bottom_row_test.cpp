// SPDX-License-Identifier: GPL-3.0-or-later
// A terminal one row short of the screen shows rows 1 to 24 and leaves out row 25. That loses
// nothing only while row 25 holds the border alone: walked through every screen of both text
// profiles, by keyboard and by mouse, row 25 never shows anything else, nor the text cursor or
// the mouse pointer, whenever the program polls (which is when a terminal is brought up to date).

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/harness.h"

namespace veldo::testing {
namespace {

// Item n of the current menu: Down from the first item and ENTER, or a left press on its row
// and a right press.
std::vector<std::string> Select(int n, bool mouse) {
  if (!mouse) return Pick(n);
  const std::string cell = std::to_string(9 + n) + ",40";
  return {"cell:left:" + cell, "cell:right:" + cell};
}
// Ends a page's wait.
std::vector<std::string> Continue(bool mouse, int times = 1) {
  return Times(times, mouse ? "cell:left:5,5" : "SPACE");
}

// The headless host, looking at row 25 whenever the program polls.
class BottomRowWatch final : public pc::Host {
 public:
  BottomRowWatch(std::vector<host::Step> steps, int border)
      : inner_(std::move(steps), out_, 200000), border_(border) {}
  void Poll(pc::Machine& machine) override {
    Look(machine);
    inner_.Poll(machine);
  }
  void WaitRetraces(pc::Machine& machine, std::uint32_t count) override {
    Look(machine);
    inner_.WaitRetraces(machine, count);
  }
  bool Finished() const { return inner_.Finished(); }
  std::function<int()> screen;  // the screen on display
  std::set<int> seen;           // every screen the program polled on
  std::string fault;            // the first thing found on row 25 besides the border

 private:
  void Look(const pc::Machine& machine) {
    if (machine.GraphicsMode()) return;
    const int on = screen ? screen() : -1;
    seen.insert(on);
    if (!fault.empty()) return;
    const pc::TextMemory& text = machine.ActiveText();
    std::ostringstream found;
    for (int column = 1; column <= 80; ++column) {
      const int cell = (24 * 80 + column - 1) * 2;
      const int want = column == 1 || column == 80 ? 0xDB : 0xDC;
      if (text.Read(cell) != want || text.Read(cell + 1) != border_) {
        found << "column " << column << " holds " << int{text.Read(cell)} << " in "
              << int{text.Read(cell + 1)};
        break;
      }
    }
    if (machine.Cursor().visible && machine.Cursor().row == 25) found << "the text cursor";
    if (machine.Mouse().Visible() && machine.Mouse().Y() / 8 == 24) found << "the pointer";
    if (!found.str().empty()) fault = "screen " + std::to_string(on) + ": " + found.str();
  }

  std::ostringstream out_;
  host::HeadlessHost inner_;
  int border_;
};

// Walks from the start-up prompt that together enter every screen, with what each does there.
std::vector<std::vector<std::string>> Walks(bool mouse) {
  const auto main = [mouse](int k) { return Join({kStart, Select(k, mouse)}); };
  std::vector<std::vector<std::string>> walks = {
      Join({main(1), Continue(mouse, 3)}),  // the commandments
      Join({main(4), Times(40, "DOWN"), Times(5, "UP")}),
      Join({main(10), Continue(mouse, 2)}),
      Join({main(3), Select(8, mouse), Continue(mouse)}),
  };
  // The advisor: questions, results and their second page, a breed page from them, and the
  // way back to the questions.
  if (mouse) {
    walks.push_back(Join({main(2),
                          {"cell:left:5,5", "cell:left:11,6", "cell:left:20,70", "cell:left:20,40",
                           "cell:left:11,40", "cell:left:20,40", "cell:left:18,70",
                           "cell:left:14,6", "cell:left:17,35", "cell:left:20,70"}}));
    walks.push_back(Join({main(2),
                          {"cell:left:5,5", "cell:left:20,70", "cell:left:11,40",
                           "cell:right:11,40", "type:N", "type:S"}}));
  } else {
    walks.push_back(
        Join({main(2),
              {"ENTER", "ENTER", "END", "type:M", "ESC", "DOWN", "ENTER", "DEL", "END", "DOWN",
               "ENTER", "type:N", "type:P", "type:S", "ENTER", "END", "ESC", "ESC"}}));
  }
  // Each breed group, its first breed's page and the next one.
  for (int group = 1; group <= 7; ++group) {
    walks.push_back(
        Join({main(3), Select(group, mouse), Select(1, mouse), {"type:N", "type:P", "type:B"}}));
  }
  // The health topics: the lists with an item's page over them, the pages.
  for (int topic = 1; topic <= 7; ++topic) {
    walks.push_back(Join({main(5),
                          Select(topic, mouse),
                          Continue(mouse),
                          Select(2, mouse),
                          Continue(mouse),
                          {"ESC"}}));
  }
  // The three forms: a name, a line typed, the keys' help, a print, a delete refused.
  for (int form = 1; form <= 3; ++form) {
    walks.push_back(Join({main(6),
                          Select(form, mouse),
                          {"type:rex", "ENTER", "type:Y", "type:Abc", "F3", "SPACE", "F1", "F2",
                           "F4", "type:N", "F5", "ESC"}}));
  }
  // The reading pages of the nutrition, understanding and facts menus, paged to their ends.
  for (const auto& [menu, pages] : {std::pair{7, 4}, std::pair{8, 4}, std::pair{9, 5}}) {
    for (int page = 1; page <= pages; ++page) {
      walks.push_back(Join({main(menu), Select(page, mouse), Continue(mouse, 3)}));
    }
  }
  return walks;
}

TEST(ScenarioBottomRow, HoldsOnlyTheBorderOnEveryTextScreen) {
  for (const int profile : {0, -1}) {
    for (const bool mouse : {false, true}) {
      SCOPED_TRACE("profile " + std::to_string(profile) + (mouse ? " with" : " without") +
                   " a mouse");
      std::set<int> seen;
      for (const std::vector<std::string>& walk : Walks(mouse)) {
        BottomRowWatch host(Steps(walk), profile == 0 ? 0x1B : 0x07);
        ProgramOn on(host, profile, mouse);
        host.screen = [&on] { return screens::Number(on.program->kit.context.screen); };
        on.Run();
        EXPECT_TRUE(host.Finished()) << "the walk was cut short before " << walk.back();
        EXPECT_EQ(host.fault, "") << "after " << walk.back();
        seen.insert(host.seen.begin(), host.seen.end());
      }
      for (int id = 0; id <= screens::kLastScreen; ++id) {
        EXPECT_TRUE(seen.contains(id)) << "screen " << id << " was not reached";
      }
    }
  }
}

}  // namespace
}  // namespace veldo::testing
