// SPDX-License-Identifier: GPL-3.0-or-later
// The screen kit on its own: the key type the loops read, the table of screens as the menus and
// the dispatcher rely on it, and the menu's and the pointer's guards.

#include "screens/kit.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "breeds/breed_names.h"
#include "pc/geometry.h"
#include "pc/key.h"
#include "screens/chrome.h"
#include "screens/screen_table.h"
#include "services/graphics.h"
#include "support/stubs.h"

namespace veldo::screens {
namespace {

TEST(Key, TellsPlainFromExtendedAndKeepsTheLastCharacterTest) {
  struct Case {
    std::string code;
    bool none, extended;
    int scan;
    char character;
  };
  for (const Case& c : {Case{"", true, false, 0, '\0'}, Case{"q", false, false, 0, 'q'},
                        Case{std::string("\0P", 2), false, true, pc::scan::kDown, '\0'},
                        Case{"\r", false, false, 0, pc::key::kEnter}}) {
    const pc::Key key{c.code};
    SCOPED_TRACE(c.code.size());
    EXPECT_EQ(key.None(), c.none);
    EXPECT_EQ(key.Extended(), c.extended);
    EXPECT_EQ(key.Scan(), c.scan);
    EXPECT_EQ(key.Character(), c.character);
  }
  // Movement keys are told by the last character: Down and the plain P alike, not p.
  EXPECT_TRUE(pc::Key{pc::ExtendedKey(pc::scan::kDown)}.EndsIn(pc::scan::kDown));
  EXPECT_TRUE(pc::Key{"P"}.EndsIn(pc::scan::kDown));
  EXPECT_FALSE(pc::Key{"p"}.EndsIn(pc::scan::kDown));
  EXPECT_FALSE(pc::Key{}.EndsIn(0));
  // Letter commands in either case; digits only inside their range.
  EXPECT_TRUE(pc::Key{"q"}.IsLetter('Q'));
  EXPECT_TRUE(pc::Key{"Q"}.IsLetter('Q'));
  EXPECT_FALSE(pc::Key{pc::ExtendedKey('Q')}.IsLetter('Q'));
  EXPECT_EQ(pc::Key{"6"}.Digit(1, 6), 6);
  EXPECT_EQ(pc::Key{"7"}.Digit(1, 6), 0);
  EXPECT_EQ(pc::Key{"0"}.Digit(1, 6), 0);
}

TEST(ScreenTable, MenusHoldWhatTheirRecordsPromise) {
  for (int n = 0; n <= kLastScreen; ++n) {
    const ScreenRecord& r = RecordOf(static_cast<ScreenId>(n));
    SCOPED_TRACE(n);
    EXPECT_EQ(Number(r.id), n) << "every screen has its record";
    if (!r.items.empty()) {
      ASSERT_TRUE(r.menu);
      EXPECT_EQ(r.menu->item_count, static_cast<int>(r.items.size()));
      // Every item leads to a screen that has a record, or is worked out by the dispatcher.
      for (const MenuItem& item : r.items) {
        if (item.next.screen != ScreenId::kNone) {
          EXPECT_EQ(RecordOf(item.next.screen).id, item.next.screen);
        }
      }
    }
    if (r.after) {
      EXPECT_TRUE(RecordOf(r.after->screen).menu) << "a page goes back to its menu";
    }
  }
  // The group lists are as long as their groups of breeds.
  for (int g = 1; g <= breeds::BreedNames::kGroups; ++g) {
    EXPECT_EQ(RecordOf(Offset(ScreenId::kHerdingDogs, g - 1)).menu->item_count,
              breeds::BreedNames::LastOfGroup(g) - breeds::BreedNames::FirstOfGroup(g) + 1);
  }
  EXPECT_EQ(RecordOf(static_cast<ScreenId>(kLastScreen + 1)).id, ScreenId::kNone);
  EXPECT_EQ(RecordOf(static_cast<ScreenId>(-1)).id, ScreenId::kNone);
}

TEST(ButtonAreas, CountStrictlyInsideTheOutlineOrTheBrackets) {
  // The outline from its anchor runs 62 pixels right and 9 up and down; its own pixels do not
  // count. A bracketed text button counts between its brackets.
  const pc::PixelRect area = services::Graphics::ButtonArea({450, 325});
  for (const auto& [point, inside] :
       std::vector<std::pair<pc::PixelPoint, bool>>{{{451, 317}, true},
                                                    {{511, 333}, true},
                                                    {{450, 325}, false},
                                                    {{512, 325}, false},
                                                    {{480, 316}, false},
                                                    {{480, 334}, false}}) {
    EXPECT_EQ(area.Contains(point), inside) << point.x << "," << point.y;
  }
  const pc::CellRect cells = Chrome::TextButtonArea("HEALTH", 24, 55);  // <HEALTH> in 55..62
  EXPECT_FALSE(cells.Contains({24, 55}));
  EXPECT_TRUE(cells.Contains({24, 56}));
  EXPECT_TRUE(cells.Contains({24, 62}));
  EXPECT_FALSE(cells.Contains({24, 63}));
  EXPECT_FALSE(cells.Contains({23, 58}));
}

struct KitRig {
  testing::IdleHost host;
  testing::EmptyDisk disk;
  testing::NullPrinter printer;
  pc::Machine machine{host, disk, printer};
  Kit kit{machine};
};

TEST(Menu, ANegativeItemIndexNamesNoItem) {
  KitRig r;
  r.kit.menu.Item(3) = "THIRD";
  EXPECT_THROW(r.kit.menu.Item(-1), std::out_of_range);
  EXPECT_EQ(r.kit.menu.Item(0), "") << "item 0 is left alone";
  EXPECT_EQ(r.kit.menu.Item(60), "") << "the list grows to a number past its end";
  EXPECT_EQ(r.kit.menu.Item(3), "THIRD");
}

TEST(Context, ShowingThePointerEndsWithoutADriver) {
  KitRig r;
  Context& c = r.kit.context;
  c.mouse_present = true;  // told so, but no driver was ever installed
  c.HidePointer();
  c.HidePointer();
  c.ShowPointer();
  EXPECT_FALSE(r.machine.Mouse().Visible());
  EXPECT_EQ(r.machine.Mouse().ShowCounter(), 0);
  // With a driver the same call makes the pointer visible however often it was hidden.
  r.machine.Mouse().Install(2);
  c.mouse.ResetMouse();
  for (int i = 0; i < 5; ++i) c.HidePointer();
  c.ShowPointer();
  EXPECT_TRUE(r.machine.Mouse().Visible());
}

}  // namespace
}  // namespace veldo::screens
