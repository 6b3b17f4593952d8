// SPDX-License-Identifier: GPL-3.0-or-later
// The keys a screen tells the key strip it reads, as the person walks the program.
#include "app/screen_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"

namespace veldo::app {
namespace {

bool Has(const std::string& keys, const std::string& key) {
  return (" " + keys + " ").find(" " + key + " ") != std::string::npos;
}

TEST(ScreenKeys, EachScreenShownTellsTheKeysItReads) {
  testing::ScratchDir dir;
  dir.CopyShippedData();
  // The opening screen, the main menu, the breeds menu, the herding dogs, a breed page, back to
  // the main menu by M, then the documents menu and the health record's name entry.
  testing::Rig rig(dir.Path(), testing::Steps({"ENTER", "DOWN", "DOWN", "ENTER", "ENTER", "ENTER",
                                               "type:M", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN",
                                               "ENTER", "DOWN", "DOWN", "ENTER", "ESC", "ESC"}));
  Program program(rig.machine);
  std::vector<std::string> shown;
  program.on_keys = [&](const std::string& keys) { shown.push_back(keys); };
  program.Run({0, "C:", 0});
  ASSERT_GE(shown.size(), 7u);
  struct Step {
    std::size_t at;
    std::vector<std::string> reads, ignores;
  };
  const Step steps[] = {
      {0, {"Enter", "Escape"}, {"F1", "typing", "Q"}},                         // the opening screen
      {1, {"Enter", "Escape", "ArrowUp", "ArrowDown", "Q"}, {"F1", "Y"}},      // the main menu
      {3, {"ArrowDown", "Enter"}, {"F1"}},                                     // the herding dogs
      {4, {"N", "Q", "typing"}, {"Escape", "F1", "ArrowUp"}},                  // a breed page
      {7, {"F1", "F4", "F5", "Y", "N", "typing", "ArrowLeft", "Tab"}, {"Q"}},  // the form
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.at);
    ASSERT_LT(s.at, shown.size());
    for (const auto& k : s.reads) EXPECT_TRUE(Has(shown[s.at], k)) << k << " in " << shown[s.at];
    for (const auto& k : s.ignores) EXPECT_FALSE(Has(shown[s.at], k)) << k << " in " << shown[s.at];
  }
  EXPECT_EQ(shown[4], KeysOnBreedPage());
  EXPECT_EQ(shown[7], KeysOnScreen(screens::ScreenId::kHealthRecord));
}

}  // namespace
}  // namespace veldo::app
