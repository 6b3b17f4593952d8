// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program on the headless host: start-up in every profile, the menu tree with its
// ways in and out, the highlight, and the mouse form of the menus.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/harness.h"

namespace veldo::testing {
namespace {

// --- Start-up -----------------------------------------------------------------------------

struct TextStartup {
  int profile;
  int border, logo, fact_box, fact_text, footer;
};

TEST(ScenarioStartup, TextProfilesDrawTheOpeningScreenInTheirColours) {
  for (const TextStartup& t : {TextStartup{0, 0x1B, 0x1E, 0x4F, 0x1E, 0x17},
                               TextStartup{-1, 0x07, 0x0F, 0x0F, 0x07, 0x70}}) {
    for (bool mouse : {false, true}) {
      SCOPED_TRACE("profile " + std::to_string(t.profile) + (mouse ? " with" : " without") +
                   " a mouse");
      Session s;
      s.Run({}, t.profile, mouse);
      // The border: half blocks along the top and bottom, full blocks down the sides.
      EXPECT_EQ(s.Text(1, 2, 78), Repeat('\xDF', 78));
      EXPECT_EQ(s.Text(25, 2, 78), Repeat('\xDC', 78));
      for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(s.Text(row, 1, 1), "\xDB");
        EXPECT_EQ(s.Text(row, 80, 1), "\xDB");
        EXPECT_EQ(s.Attr(row, 1), t.border);
        EXPECT_EQ(s.Attr(row, 80), t.border);
      }
      EXPECT_EQ(s.Attr(1, 40), t.border);
      EXPECT_EQ(s.Attr(25, 40), t.border);
      // The logo box of stars around "V E L D O".
      EXPECT_EQ(s.Text(2, 31, 19), Repeat('*', 19));
      EXPECT_EQ(s.Text(3, 31, 19), "*    V E L D O    *");
      EXPECT_EQ(s.Text(4, 31, 19), Repeat('*', 19));
      EXPECT_EQ(s.Attr(2, 31), t.logo);
      EXPECT_EQ(s.Attr(3, 36), t.logo);
      EXPECT_EQ(s.Attr(4, 49), t.logo);
      // The opening fact in its box, the welcome text below it.
      EXPECT_EQ(s.Text(7, 11, 59), "FACT. THERE ARE 10-18 MILLION UNWANTED DOGS & CATS ANNUALLY");
      EXPECT_EQ(s.Text(6, 9, 1), "\xC9");
      EXPECT_EQ(s.Text(9, 72, 1), "\xBC");
      EXPECT_EQ(s.Attr(7, 11), t.fact_box);
      EXPECT_EQ(s.Attr(8, 71), t.fact_box);
      EXPECT_EQ(s.Text(11, 6, 5), "VELDO");
      EXPECT_EQ(s.Attr(11, 6), t.fact_text);
      // The footer: 70 cells from column 4 in the footer colours, then the prompt.
      EXPECT_EQ(s.Text(24, 4, 34), "Press Any Key or CLICK to Continue");
      for (int c = 4; c <= 73; ++c) EXPECT_EQ(s.Attr(24, c), t.footer) << "column " << c;
      EXPECT_NE(s.Attr(24, 74), t.footer == 0x17 ? 0x17 : 0x70);
      // Bright backgrounds, not blinking: the label colours need background 14.
      EXPECT_FALSE(s.rig->machine.Blink());
      EXPECT_EQ(s.State(), 0) << "still at the start-up wait";
    }
  }
}

TEST(ScenarioStartup, AnyKeyEscOrAClickAtThePromptOpensTheMainMenu) {
  struct Case {
    std::vector<std::string> words;
    bool mouse;
  };
  for (const Case& c : {Case{{"ESC"}, false}, Case{{"ENTER"}, false}, Case{{"type:x"}, false},
                        Case{{"ext:72"}, false}, Case{{"ESC"}, true}, Case{{"cell:left:1,1"}, true},
                        Case{{"cell:right:20,70"}, true}}) {
    for (int profile : {0, -1}) {
      SCOPED_TRACE(c.words[0] + " in profile " + std::to_string(profile));
      Session s;
      s.Run(c.words, profile, c.mouse);
      EXPECT_EQ(s.State(), 1);
      EXPECT_EQ(s.Text(10, 29, 24), " 10 COMMANDMENTS        ");
      EXPECT_EQ(s.Text(19, 29, 24), " RESOURCE INFO          ");
      EXPECT_EQ(s.Text(9, 28, 1), "\xC9");
      EXPECT_EQ(s.Text(20, 53, 1), "\xBC");
      EXPECT_EQ(s.Text(11, 7, 7), Repeat(' ', 7)) << "the opening text is gone";
      const std::string hint = c.mouse ? "LEFT -> Highlight   RIGHT -> Select   Q -> Quit"
                                       : "\x18\x19 -> Highlight   ENTER -> Select   Q -> Quit";
      EXPECT_EQ(s.Text(24, 4, static_cast<int>(hint.size())), hint);
      // The key that ended the wait is not passed on to the menu.
      EXPECT_EQ(s.Highlight(), c.mouse ? 11 : 1);
    }
  }
}

TEST(ScenarioStartup, GraphicsProfilesDrawFrameFieldAndLogoLetters) {
  for (int profile : {1, 2}) {
    SCOPED_TRACE("profile " + std::to_string(profile));
    Session s;
    s.Run({}, profile);
    ASSERT_TRUE(s.rig->machine.GraphicsMode());
    EXPECT_EQ(s.rig->machine.Display().Height(), 350);
    // The light cyan frame: 15 columns on the left, 14 on the right, 10 rows on top, 9 below.
    EXPECT_EQ(s.Colours(0, 0, 639, 9), std::set<int>{11});
    EXPECT_EQ(s.Colours(0, 341, 639, 349), std::set<int>{11});
    EXPECT_EQ(s.Colours(0, 0, 14, 349), std::set<int>{11});
    EXPECT_EQ(s.Colours(626, 0, 639, 349), std::set<int>{11});
    // The blue field inside it, at its corners and in the empty space under the text.
    for (auto [x, y] : {std::pair{15, 10}, {625, 10}, {15, 340}, {625, 340}, {320, 300}}) {
      EXPECT_EQ(s.Pixel(x, y), 1) << x << "," << y;
    }
    // The logo letters: a white outline filled light red; the counters of D and O stay blue.
    EXPECT_EQ(s.Pixel(276, 45), 15) << "E: left edge";
    EXPECT_EQ(s.Pixel(279, 45), 12) << "E: inside its stem";
    EXPECT_EQ(s.Pixel(248, 50), 12) << "V: inside";
    EXPECT_EQ(s.Pixel(238, 55), 1) << "V: its reference corner is painted back";
    EXPECT_EQ(s.Pixel(355, 41), 12) << "D: inside its stem";
    EXPECT_EQ(s.Pixel(361, 41), 1) << "D: the counter";
    EXPECT_EQ(s.Pixel(393, 41), 12) << "O: inside its ring";
    EXPECT_EQ(s.Pixel(400, 41), 1) << "O: the counter";
    EXPECT_EQ(s.Colours(238, 27, 410, 55), (std::set<int>{1, 12, 15}));
    // The stars of the logo header around the letters are yellow on blue.
    EXPECT_EQ(s.Colours(216, 14, 223, 27), (std::set<int>{1, 14})) << "star at row 2, column 28";
    // The fact panel, and the footer prompt in grey on blue.
    EXPECT_EQ(s.Pixel(45, 80), 4);
    EXPECT_EQ(s.Colours(24, 322, 31, 335), (std::set<int>{1, 7})) << "footer at row 24";
    EXPECT_EQ(s.State(), 0);
  }
}

// --- The menu tree --------------------------------------------------------------------------

// Where a script leaves the program: its state, and in the text profiles a string on the screen.
struct Nav {
  std::string name;
  std::vector<std::string> words;
  int state;
  int row = 0, column = 0;
  std::string text = {};
};

std::vector<Nav> KeyboardTree() {
  const auto main = [](int k) { return Join({kStart, Pick(k)}); };
  std::vector<Nav> t = {
      {"main menu", kStart, 1, 10, 29, " 10 COMMANDMENTS        "},
      {"breeds menu", main(3), 2, 6, 37, " BREEDS "},
      {"breeds: ESC", Join({main(3), {"ESC"}}), 1, 10, 29, " 10 COMMANDMENTS"},
      {"herding", Join({main(3), Pick(1)}), 3, 6, 34, " HERDING DOGS "},
      {"working", Join({main(3), Pick(2)}), 4, 6, 34, " WORKING DOGS "},
      {"hounds", Join({main(3), Pick(3)}), 5, 6, 37, " HOUNDS "},
      {"sporting", Join({main(3), Pick(4)}), 6, 6, 34, " SPORTING DOGS "},
      {"non-sporting", Join({main(3), Pick(5)}), 7, 6, 32, " NON-SPORTING DOGS "},
      {"terriers", Join({main(3), Pick(6)}), 8, 6, 34, " TERRIERS "},
      {"toy", Join({main(3), Pick(7)}), 9, 6, 36, " TOY DOGS "},
      {"toy: ESC", Join({main(3), Pick(7), {"ESC"}}), 2, 6, 37, " BREEDS "},
      {"herding: ESC, ESC", Join({main(3), Pick(1), {"ESC", "ESC"}}), 1, 10, 29, " 10 COMM"},
      {"advisor introduction", main(2), 10, 6, 32, " SELECTING A DOG "},
      {"advisor introduction: ESC", Join({main(2), {"ESC"}}), 1, 10, 29, " 10 COMM"},
      {"question screen", Join({main(2), {"ENTER"}}), 10, 10, 4, "PREFERRED SIZE:"},
      {"question screen: ESC", Join({main(2), {"ENTER", "ESC"}}), 1, 10, 29, " 10 COMM"},
      {"results", Join({main(2), {"ENTER", "END"}}), 11, 6, 18,
       " THE FOLLOWING BREEDS MATCH YOUR REQUIREMENTS "},
      {"results: ESC", Join({main(2), {"ENTER", "END", "ESC"}}), 10, 10, 4, "PREFERRED SIZE:"},
      {"health menu", main(5), 14, 6, 34, " HEALTH CARE "},
      {"health: ESC", Join({main(5), {"ESC"}}), 1, 10, 29, " 10 COMM"},
      {"documents menu", main(6), 22, 6, 35, " DOCUMENTS "},
      {"documents: ESC", Join({main(6), {"ESC"}}), 1, 10, 29, " 10 COMM"},
      {"nutrition menu", main(7), 26, 6, 35, " NUTRITION "},
      {"nutrition: ESC", Join({main(7), {"ESC"}}), 1, 10, 29, " 10 COMM"},
      {"understanding menu", main(8), 31, 6, 29, " UNDERSTANDING YOUR DOG "},
      {"understanding: ESC", Join({main(8), {"ESC"}}), 1, 10, 29, " 10 COMM"},
      {"facts menu", main(9), 36, 6, 31, " INTERESTING FACTS "},
      {"facts: ESC", Join({main(9), {"ESC"}}), 1, 10, 29, " 10 COMM"},
      // ESC in the main menu does nothing.
      {"main: ESC", Join({kStart, {"DOWN", "ESC"}}), 1, 11, 29, " SELECTING A DOG"},
  };
  // The names list, the resource page, the mixed breeds page and the health topics.
  t.push_back({"names list", main(4), 13, 6, 30, " DOG NAMES OF THE 90'S "});
  t.push_back({"resource info", main(10), 42, 6, 30, " RESOURCE INFORMATION "});
  t.push_back({"mixed breeds", Join({main(3), Pick(8)}), 12, 6, 34, " MIXED BREEDS "});
  const std::vector<std::pair<int, std::string>> health = {
      {15, "EXAMINE YOUR PET"},
      {16, " PAY CLOSE ATTENTION TO ANY SIGNS OF ILL HEALTH "},
      {17, " BASIC MEDICAL PROCEDURES YOU SHOULD KNOW "},
      {18, " MANDATORY VACCINATION AND IMMUNIZATION SCHEDULE "},
      {19, " FATAL DISEASES-PREVENTABLE BY EARLY VACCINATION "},
      {20, " PARASITES "},
      {21, " STERILIZATION "}};
  for (int k = 1; k <= 7; ++k) {
    const auto& [state, title] = health[static_cast<std::size_t>(k - 1)];
    const int column =
        k == 1 ? 33 : screens::RecordOf(static_cast<screens::ScreenId>(state)).title.column - 1;
    t.push_back(
        {"health item " + std::to_string(k), Join({main(5), Pick(k)}), state, 6, column, title});
  }
  // The documents items open the intro pages of the forms, which wait for the dog's name.
  t.push_back({"documents item 1", Join({main(6), Pick(1)}), 23, 6, 33, " GUARDIAN DATA "});
  t.push_back({"documents item 2", Join({main(6), Pick(2)}), 24, 6, 32, " BIRTH CERTIFICATE "});
  t.push_back({"documents item 3", Join({main(6), Pick(3)}), 25, 6, 33, " HEALTH RECORD "});
  return t;
}

TEST(ScenarioNavigation, KeyboardReachesAndLeavesEveryMenu) {
  for (int profile : {0, -1, 1}) {
    for (const Nav& n : KeyboardTree()) {
      SCOPED_TRACE(n.name + " in profile " + std::to_string(profile));
      Session s;
      s.Run(n.words, profile);
      EXPECT_EQ(s.State(), n.state);
      EXPECT_FALSE(s.quit);
      if (profile <= 0) {
        EXPECT_EQ(s.Text(n.row, n.column, static_cast<int>(n.text.size())), n.text);
      }
    }
  }
}

TEST(ScenarioNavigation, QuitsWithStatusZeroFromEveryMenu) {
  const auto main = [](int k) { return Join({kStart, Pick(k)}); };
  const std::vector<std::pair<std::string, std::vector<std::string>>> from = {
      {"main", kStart},
      {"breeds", main(3)},
      {"working dogs", Join({main(3), Pick(2)})},
      {"toy dogs", Join({main(3), Pick(7)})},
      {"health", main(5)},
      {"documents", main(6)},
      {"nutrition", main(7)},
      {"understanding", main(8)},
      {"facts", main(9)},
      {"results", Join({main(2), {"ENTER", "END"}})},
      {"results page 2", Join({main(2), {"ENTER", "END", "type:M"}})},
  };
  for (const auto& [name, words] : from) {
    for (const char* quit : {"type:Q", "type:q"}) {
      SCOPED_TRACE(name + " " + std::string(quit));
      Session s;
      // A step after the Q shows whether the program went on reading keys.
      s.Run(Join({words, {quit, "DOWN"}}));
      EXPECT_TRUE(s.quit);
      EXPECT_EQ(s.status, 0);
    }
  }
  // Other letters do nothing, so the script runs out with the program still in its menu.
  Session s;
  s.Run(Join({main(7), {"type:xz1", "DOWN"}}));
  EXPECT_FALSE(s.quit);
  EXPECT_EQ(s.State(), 26);
  EXPECT_EQ(s.Highlight(), 2);
}

TEST(ScenarioNavigation, MouseButtonsLeadToTheParentMenu) {
  // Text: the button row counts anywhere inside the pointer's limits. Graphics: inside the
  // button, or on its row band for the menus with a row-band button.
  struct Button {
    std::string name;
    std::vector<std::string> to;  // mouse clicks from the main menu
    int state;
    std::string text_click, graphics_click;
    int after;
  };
  const auto open = [](int k, bool graphics) {
    if (graphics) {
      const std::string y = std::to_string(126 + 14 * (k - 1) + 7);
      return std::vector<std::string>{"click:left:300," + y, "click:right:300," + y};
    }
    const std::string cell = std::to_string(9 + k) + ",35";
    return std::vector<std::string>{"cell:left:" + cell, "cell:right:" + cell};
  };
  for (bool graphics : {false, true}) {
    const std::vector<Button> buttons = {
        {"breeds MAIN", open(3, graphics), 2, "cell:left:19,31", "click:left:300,258", 1},
        {"herding BREEDS", Join({open(3, graphics), open(1, graphics)}), 3, "cell:left:21,50",
         "click:left:300,289", 2},
        {"toy BREEDS", Join({open(3, graphics), open(7, graphics)}), 9, "cell:right:21,31",
         "click:right:340,289", 2},
        {"health MAIN", open(5, graphics), 14, "cell:right:19,40", "click:right:300,258", 1},
        {"documents MAIN", open(6, graphics), 22, "cell:left:14,31", "click:left:230,188", 1},
        {"nutrition MAIN", open(7, graphics), 26, "cell:left:15,30", "click:left:224,202", 1},
        {"understanding MAIN", open(8, graphics), 31, "cell:left:15,51", "click:left:410,202", 1},
        {"facts MAIN", open(9, graphics), 36, "cell:left:15,27", "click:left:175,216", 1},
    };
    for (const Button& b : buttons) {
      SCOPED_TRACE(b.name + (graphics ? " in graphics" : " in text"));
      Session before, after;
      before.Run(Join({kStart, b.to}), graphics ? 1 : 0, true);
      EXPECT_EQ(before.State(), b.state);
      after.Run(Join({kStart, b.to, {graphics ? b.graphics_click : b.text_click}}),
                graphics ? 1 : 0, true);
      EXPECT_EQ(after.State(), b.after);
    }
  }
}

TEST(ScenarioNavigation, MenuBoxesWithAMAINButtonAreShorterWithoutAMouse) {
  struct Case {
    int main_item;
    int bottom_keys, bottom_mouse;  // the row of the box's bottom edge
    int left;                       // its left edge column
    int x;                          // a pixel column inside the panel, left of its shadow
  };
  for (const Case& c : {Case{3, 18, 21, 29, 228}, Case{5, 18, 21, 26, 205}}) {
    SCOPED_TRACE(c.main_item);
    const std::string y = std::to_string(126 + 14 * (c.main_item - 1) + 5);
    const std::string row = std::to_string(9 + c.main_item);
    Session keys, mouse, gkeys, gmouse;
    keys.Run(Join({kStart, Pick(c.main_item)}));
    mouse.Run(Join({kStart, {"cell:left:" + row + ",40", "cell:right:" + row + ",40"}}), 0, true);
    EXPECT_EQ(keys.Text(c.bottom_keys, c.left, 1), "\xC8");
    EXPECT_EQ(mouse.Text(c.bottom_mouse, c.left, 1), "\xC8");
    EXPECT_EQ(mouse.Text(19, 37, 6), "<MAIN>");
    EXPECT_EQ(keys.Text(19, 37, 6), "      ") << "no button without a mouse";
    // Graphics: the panel ends at y 252 without a mouse and at y 280 with one.
    gkeys.Run(Join({kStart, Pick(c.main_item)}), 1);
    gmouse.Run(Join({kStart, {"click:left:300," + y, "click:right:300," + y}}), 1, true);
    EXPECT_EQ(gkeys.Pixel(c.x, 250), 4);
    EXPECT_EQ(gkeys.Pixel(c.x, 265), 1);
    EXPECT_EQ(gmouse.Pixel(c.x, 265), 4);
    EXPECT_EQ(gmouse.Pixel(c.x, 276), 4);
  }
}

// --- Breed groups on the screen -------------------------------------------------------------

TEST(ScenarioBreedGroups, EachListShowsItsBreedsPaddedInTheBox) {
  const std::vector<std::string> names = ShippedBreedNames();
  struct Group {
    int first, count;
  };
  const Group groups[] = {{1, 5}, {6, 11}, {17, 8}, {25, 5}, {30, 5}, {35, 6}, {41, 9}};
  for (int k = 1; k <= 7; ++k) {
    SCOPED_TRACE("group " + std::to_string(k));
    const Group g = groups[k - 1];
    Session s;
    s.Run(Join({kStart, Pick(3), Pick(k)}));
    for (int i = 1; i <= g.count; ++i) {
      const std::string& name = names[static_cast<std::size_t>(g.first + i - 1)];
      EXPECT_EQ(s.Text(9 + i, 31, 21),
                " " + name + Repeat(' ', 20 - static_cast<int>(name.size())));
    }
    EXPECT_EQ(s.Text(10 + g.count, 31, 21), Repeat(' ', 21)) << "the row under the last item";
    // The highlight covers the whole padded item.
    for (int c = 31; c <= 51; ++c) EXPECT_EQ(s.Attr(10, c), 0x70);
    EXPECT_EQ(s.Text(22, 29, 1), "\xC8") << "the box ends on row 22 for every group";
  }
  Session toy;
  toy.Run(Join({kStart, Pick(3), Pick(7), std::vector<std::string>(9, "DOWN")}));
  EXPECT_EQ(toy.Text(18, 31, 21), " BICHON FRISE" + Repeat(' ', 8));
  EXPECT_EQ(toy.Highlight(), 9);
  EXPECT_EQ(toy.Attr(18, 51), 0x70);
}

TEST(ScenarioBreedGroups, WithoutTheNamesFileTheListsShowBlankItems) {
  Session s;
  std::filesystem::remove(s.dir.Path() + "/BRNAMES.DAT");
  s.Run(Join({kStart, Pick(3), Pick(1), {"DOWN"}}));
  EXPECT_EQ(s.State(), 3);
  for (int row = 10; row <= 14; ++row) EXPECT_EQ(s.Text(row, 31, 21), Repeat(' ', 21));
  for (int c = 31; c <= 51; ++c) EXPECT_EQ(s.Attr(11, c), 0x70) << "a blank bar for item 2";
  EXPECT_EQ(s.Attr(10, 31), 0x4F);

  Session toy;
  std::filesystem::remove(toy.dir.Path() + "/BRNAMES.DAT");
  toy.Run(Join({kStart, Pick(3), Pick(7)}));
  EXPECT_EQ(toy.Text(17, 31, 21), Repeat(' ', 21));
  EXPECT_EQ(toy.Text(18, 31, 21), " BICHON FRISE" + Repeat(' ', 8));
}

TEST(ScenarioBreedGroups, ABreedNamesFileWithA49thLineStillEndsWithBichonFrise) {
  Session s;
  std::vector<std::string> lines = ShippedBreedNames();
  lines.erase(lines.begin());
  lines.back() = "NOT A BREED";  // the 49th line of the file
  s.dir.Write("BRNAMES.DAT", QuotedLines(lines));
  s.Run(Join({kStart, Pick(3), Pick(7)}));
  EXPECT_EQ(s.Text(17, 31, 21),
            " " + lines[47] + Repeat(' ', 20 - static_cast<int>(lines[47].size())));
  EXPECT_EQ(s.Text(18, 31, 21), " BICHON FRISE" + Repeat(' ', 8));
}

// --- The highlight ---------------------------------------------------------------------------

TEST(ScenarioHighlight, MainMenuBarFillsTheBoxInteriorExactly) {
  for (int profile : {0, -1}) {
    SCOPED_TRACE(profile);
    Session s;
    s.Run(Join({kStart, {"DOWN", "DOWN"}}), profile);
    const int normal = profile == 0 ? 0x4F : 0x0F;
    const int box = profile == 0 ? 0x4E : 0x0F;
    for (int c = 29; c <= 52; ++c) EXPECT_EQ(s.Attr(12, c), 0x70) << "column " << c;
    EXPECT_EQ(s.Attr(12, 28), box);
    EXPECT_EQ(s.Attr(12, 53), box);
    EXPECT_EQ(s.Text(12, 28, 1), "\xBA");
    for (int row : {10, 11, 13, 19}) EXPECT_EQ(s.Attr(row, 29), normal) << "row " << row;
  }
  // Graphics: grey on black over exactly the item's 24 cells, x 224 to 415.
  Session g;
  g.Run(Join({kStart, {"DOWN", "DOWN"}}), 1);
  EXPECT_EQ(g.Colours(224, 154, 415, 167), (std::set<int>{0, 7}));
  EXPECT_EQ(g.Colours(224, 140, 415, 153).count(0), 0u) << "the item above is back to normal";
  EXPECT_NE(g.Pixel(223, 160), 0);
  EXPECT_NE(g.Pixel(416, 160), 0);
}

TEST(ScenarioHighlight, UpAndDownStopAtTheEnds) {
  struct Case {
    std::vector<std::string> keys;
    int highlight;
  };
  for (const Case& c : {Case{{"UP"}, 1}, Case{{"DOWN", "UP", "UP"}, 1},
                        Case{std::vector<std::string>(12, "DOWN"), 10},
                        Case{Join({std::vector<std::string>(12, "DOWN"), {"UP"}}), 9},
                        // Only the last character counts: "P" is Down, "H" is Up.
                        Case{{"type:PPPH"}, 3}}) {
    Session s;
    s.Run(Join({kStart, c.keys}));
    EXPECT_EQ(s.Highlight(), c.highlight) << c.keys.size() << " keys";
    int lit = 0;
    for (int row = 10; row <= 19; ++row) lit += s.Attr(row, 40) == 0x70;
    EXPECT_EQ(lit, 1) << "exactly one highlighted item";
    EXPECT_EQ(s.Attr(9 + c.highlight, 40), 0x70);
  }
  // In a short menu the limits are its own: four items in the nutrition menu.
  Session n;
  n.Run(Join({kStart, Pick(7), std::vector<std::string>(6, "DOWN")}));
  EXPECT_EQ(n.Highlight(), 4);
  EXPECT_EQ(n.Text(13, 31, 19), " TYPES OF DOG FOOD ");
  EXPECT_EQ(n.Attr(13, 31), 0x70);
}

// --- The mouse form ------------------------------------------------------------------------

int LitRows(const Session& s) {
  int lit = 0;
  for (int row = 10; row <= 21; ++row) lit += s.Attr(row, 40) == 0x70;
  return lit;
}

TEST(ScenarioMouse, NothingIsHighlightedUntilALeftPress) {
  struct Case {
    std::string name;
    std::vector<std::string> words;
    int state, highlight, lit;
  };
  for (const Case& c : {
           Case{"menu opened", {}, 1, 11, 0},
           Case{"Down and ENTER before a press", {"DOWN", "ENTER"}, 1, 11, 0},
           Case{"right press first", {"cell:right:12,35"}, 1, 11, 0},
           Case{"left press", {"cell:left:12,35"}, 1, 3, 1},
           Case{"left press far right on the row", {"cell:left:12,52"}, 1, 3, 1},
           Case{"left, then right anywhere", {"cell:left:12,35", "cell:right:15,40"}, 2, 9, 0},
           Case{"Up highlights the last item", {"UP"}, 1, 10, 1},
           Case{"Up, then ENTER", {"UP", "UP", "ENTER"}, 36, 6, 0},
           Case{"left press, Down, right press",
                {"cell:left:10,35", "DOWN", "cell:right:10,35"},
                10,
                11,
                0},
           // The pointer is kept inside the menu box, but a press above it, on the logo, is not
           // counted: it was aimed at no item.
           Case{"a press above the items", {"cell:left:3,35"}, 1, 11, 0},
           Case{"a press on the border", {"cell:left:12,1"}, 1, 11, 0},
       }) {
    SCOPED_TRACE(c.name);
    Session s;
    s.Run(Join({kStart, c.words}), 0, true);
    EXPECT_EQ(s.State(), c.state);
    if (c.state == 1) {
      EXPECT_EQ(s.Highlight(), c.highlight);
      EXPECT_EQ(LitRows(s), c.lit);
    }
  }
}

TEST(ScenarioMouse, AHighlightDoesNotCarryOverToTheNextMenu) {
  // A left press in the nutrition menu, ESC, then a right press in the main menu: the main menu
  // has nothing highlighted, so nothing is selected (the selection stays the one that opened
  // the nutrition menu).
  const std::vector<std::string> nutrition = {"cell:left:16,40", "cell:right:16,40"};
  for (const auto& away : std::vector<std::vector<std::string>>{{"ESC"}, {"cell:left:15,40"}}) {
    Session s;
    s.Run(Join({kStart, nutrition, {"cell:left:11,40"}, away, {"cell:right:12,40"}}), 0, true);
    EXPECT_EQ(s.State(), 1);
    EXPECT_EQ(s.program->kit.menu.SelectedItem(), 7);
    EXPECT_EQ(s.Highlight(), 11);
    EXPECT_EQ(LitRows(s), 0);
  }
}

TEST(ScenarioMouse, GraphicsBandsAndButtonBounds) {
  struct Case {
    std::string name;
    std::vector<std::string> words;  // after the start-up prompt
    int state, highlight;
  };
  const std::vector<std::string> breeds = {"click:left:300,165", "click:right:300,165"};
  const std::vector<std::string> working =
      Join({breeds, {"click:left:300,145", "click:right:300,145"}});
  const std::vector<std::string> nutrition = {"click:left:300,221", "click:right:300,221"};
  for (const Case& c : {
           Case{"y 126 is band 1", {"click:left:300,126"}, 1, 1},
           Case{"y 139 is band 1", {"click:left:300,139"}, 1, 1},
           Case{"y 140 is band 2", {"click:left:300,140"}, 1, 2},
           Case{"y 125 is above the bands", {"click:left:300,125"}, 1, 11},
           Case{"y 265 is band 10", {"click:left:300,265"}, 1, 10},
           Case{"x does not matter", {"click:left:201,140"}, 1, 2},
           Case{"y 279 is band 11", Join({working, {"click:left:230,279"}}), 4, 11},
           Case{"y 293 is band 12, past the items", Join({working, {"click:left:230,293"}}), 4, 12},
           Case{"y 294 is below the bands", Join({working, {"click:left:230,294"}}), 4, 12},
           Case{"breeds: x 288 is outside MAIN", Join({breeds, {"click:left:288,258"}}), 2, 9},
           Case{"breeds: x 289 is inside MAIN", Join({breeds, {"click:left:289,258"}}), 1, 11},
           Case{"breeds: x 349 is inside MAIN", Join({breeds, {"click:left:349,258"}}), 1, 11},
           Case{"breeds: x 350 is outside MAIN", Join({breeds, {"click:left:350,258"}}), 2, 9},
           Case{"breeds: y 249 is outside MAIN", Join({breeds, {"click:left:300,249"}}), 2, 9},
           Case{"breeds: y 250 is inside MAIN", Join({breeds, {"click:left:300,250"}}), 1, 11},
           Case{"breeds: y 266 is inside MAIN", Join({breeds, {"click:left:300,266"}}), 1, 11},
           Case{"breeds: y 267 is outside MAIN", Join({breeds, {"click:left:300,267"}}), 2, 9},
           Case{"nutrition: MAIN far left on its row", Join({nutrition, {"click:left:224,202"}}), 1,
                11},
           Case{"nutrition: y 194 is on the band", Join({nutrition, {"click:right:224,194"}}), 1,
                11},
           Case{"nutrition: y 193 is off the band", Join({nutrition, {"click:left:224,193"}}), 26,
                5},
           Case{"nutrition: y 211 is off the band", Join({nutrition, {"click:left:416,211"}}), 26,
                5},
       }) {
    SCOPED_TRACE(c.name);
    Session s;
    s.Run(Join({kStart, c.words}), 1, true);
    EXPECT_EQ(s.State(), c.state);
    EXPECT_EQ(s.Highlight(), c.highlight);
  }
}

TEST(ScenarioMouse, GraphicsLeftPressHighlightsInGreyOnBlack) {
  Session s;
  s.Run(Join({kStart, {"click:left:300,150"}}), 2, true);
  EXPECT_EQ(s.Highlight(), 2);
  EXPECT_EQ(s.Colours(224, 140, 415, 153), (std::set<int>{0, 7}));
  EXPECT_EQ(s.Colours(224, 126, 415, 139), (std::set<int>{4, 15})) << "item 1 stays normal";
  // A second press elsewhere moves the highlight: the page is redrawn in normal colours first.
  Session t;
  t.Run(Join({kStart, {"click:left:300,150", "click:left:300,260"}}), 2, true);
  EXPECT_EQ(t.Highlight(), 10);
  EXPECT_EQ(t.Colours(224, 140, 415, 153), (std::set<int>{4, 15}));
  EXPECT_EQ(t.Colours(224, 252, 415, 265), (std::set<int>{0, 7}));
}

}  // namespace
}  // namespace veldo::testing
