// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/pages.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/harness.h"

namespace veldo::content {
namespace {

using testing::QuotedLines;
using testing::Rig;
using testing::ScratchDir;
using testing::Steps;

// A page routine on its own: a machine over a directory of fixture files, a screen kit settled for
// a profile, and a script that answers the page's waits.
struct PageRig {
  PageRig(const ScratchDir& dir, const std::vector<std::string>& words, int profile = 0,
          bool mouse = false)
      : rig(dir.Path(), Steps(words), mouse, profile),
        kit(rig.machine),
        context(kit.context),
        pages(kit.context, kit.chrome) {
    context.profile = profile;
    if (profile > 0) {
      context.graphics.SetScreenMode(pc::ScreenMode::kEga640x350);
    } else {
      context.graphics.SetScreenMode(pc::ScreenMode::kText80x25);
      context.graphics.SetTextColours(profile == 0 ? 14 : 7, profile == 0 ? 1 : 0);
      context.graphics.ClearScreen();
      context.video.SetBlinkMode(0);
    }
    context.mouse_present = context.mouse.ResetMouse() > 0;
  }
  // Runs a page routine; false when it went on waiting after the script ran out.
  template <typename Routine>
  bool Completes(Routine routine) {
    try {
      routine();
      return true;
    } catch (const pc::PowerOff&) {
      return false;
    }
  }
  // Enters a page as the dispatcher does: its screen and title, then the routine.
  void Enter(int state) {
    context.screen = static_cast<screens::ScreenId>(state);
    kit.chrome.DrawTitle();
  }
  std::string Text(int row, int column, int length) const {
    return testing::CellText(rig.machine.ActiveText(), row, column, length);
  }
  int Attr(int row, int column) const {
    return testing::CellAttr(rig.machine.ActiveText(), row, column);
  }
  std::string Screen() const {
    std::string all;
    for (int row = 1; row <= 25; ++row) all += Text(row, 1, 80) + "\n";
    return all;
  }
  // The rows of the dumps the script's output steps printed, in order.
  std::vector<std::string> DumpRows() const {
    std::vector<std::string> rows;
    std::istringstream in(rig.out.str());
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    return rows;
  }
  Rig rig;
  screens::Kit kit;
  screens::Context& context;
  Pages pages;
};

std::vector<std::string> Numbered(int count, int from = 1) {
  std::vector<std::string> lines;
  for (int n = from; n < from + count; ++n) lines.push_back("L" + std::to_string(n));
  return lines;
}

std::string Blanks(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

TEST(PageWait, EndsOnAKeyOrAPressOfEitherButtonButNotOnAMove) {
  ScratchDir dir;
  {
    PageRig p(dir, {"move:100,100", "idle:20", "type:k"}, 0, true);
    std::string key;
    ASSERT_TRUE(p.Completes([&] { key = p.pages.PageWait().Code(); }));
    EXPECT_EQ(key, "k");
  }
  for (const char* click : {"click:left:10,10", "click:right:600,10"}) {
    PageRig p(dir, {click, "type:z"}, 0, true);
    EXPECT_EQ(p.pages.PageWait().Code(), "") << click;
    EXPECT_EQ(p.rig.machine.Mouse().PendingPresses(0) + p.rig.machine.Mouse().PendingPresses(1), 0);
    EXPECT_EQ(p.pages.PageWait().Code(), "z") << "the key after the click is still there";
  }
  PageRig esc(dir, {"ESC"});
  EXPECT_EQ(esc.pages.PageWait().Code(), "\x1b") << "ESC has no special meaning in a page wait";
}

TEST(PageBreak, BlanksTheTextAreaAndOnHollywoodDogsTheFirstHeading) {
  for (int state : {39, 40}) {
    SCOPED_TRACE(state);
    ScratchDir dir;
    PageRig p(dir, {"type:a"});
    p.Enter(state);
    for (int row = 8; row <= 23; ++row) p.context.Print(std::string(76, 'x'), row, 3, 15, 1);
    ASSERT_TRUE(p.Completes([&] { p.pages.PageBreak(static_cast<screens::ScreenId>(state)); }));
    for (int row = 9; row <= 23; ++row) {
      EXPECT_EQ(p.Text(row, 3, 76), "x" + Blanks(74) + "x") << "row " << row;
      EXPECT_EQ(p.Attr(row, 4), 0x17);
    }
    EXPECT_EQ(p.Text(24, 4, 74), Blanks(74)) << "the prompt goes with the rest";
    // Row 8 keeps its text, except on the hollywood page, whose first heading stands there.
    EXPECT_EQ(p.Text(8, 4, 10), state == 40 ? Blanks(9) + "x" : std::string(10, 'x'));
  }
}

TEST(FactPages, LinesLandOnTheirRowsAroundTheBreak) {
  struct Case {
    int state;
    int last_first;  // the last line of the first screen and its row
    int last_row;
    int second_first_row;  // the row of the first line of the second screen
  };
  for (const Case& c : {Case{39, 14, 22, 9}, Case{40, 16, 23, 9}, Case{41, 15, 23, 9}}) {
    SCOPED_TRACE(c.state);
    ScratchDir dir;
    // 30 numbered lines: the page must show 1 to 28 and nothing past them.
    dir.Write("FAC" + std::to_string(c.state) + ".DAT", QuotedLines(Numbered(30)));
    PageRig p(dir, {"dump", "type:a"});
    p.Enter(c.state);
    ASSERT_TRUE(
        p.Completes([&] { p.pages.ShowFactPage(static_cast<screens::ScreenId>(c.state)); }));
    const std::vector<std::string> before = p.DumpRows();
    ASSERT_EQ(before.size(), 25u);
    const std::string last = "L" + std::to_string(c.last_first);
    EXPECT_NE(before[static_cast<std::size_t>(c.last_row - 1)].find(last), std::string::npos)
        << "line " << c.last_first << " is on row " << c.last_row << " before the prompt";
    EXPECT_NE(before[23].find("Press Any Key or CLICK to Continue"), std::string::npos);
    const std::string first = "L" + std::to_string(c.last_first + 1);
    EXPECT_EQ(p.Text(c.second_first_row, 4, static_cast<int>(first.size()) + 1), first + " ");
    const std::string screen = p.Screen();
    EXPECT_EQ(screen.find("L29"), std::string::npos);
    EXPECT_EQ(screen.find("L30"), std::string::npos);
    EXPECT_NE(screen.find("L28"), std::string::npos);
    EXPECT_EQ(screen.find(last + " "), std::string::npos) << "the first screen is gone";
  }
}

TEST(FactPages, AMissingFileGivesAnEmptyPageThatStillWaitsAtItsBreak) {
  ScratchDir dir;
  PageRig p(dir, {"dump", "type:a", "idle:5"});
  p.Enter(41);
  ASSERT_TRUE(p.Completes([&] { p.pages.ShowFactPage(screens::ScreenId::kDogTrivia); }));
  const std::vector<std::string> before = p.DumpRows();
  ASSERT_EQ(before.size(), 25u);
  EXPECT_NE(before[23].find("Press Any Key or CLICK to Continue"), std::string::npos);
  EXPECT_TRUE(p.rig.machine.Keys().Empty()) << "the break took the key";
  for (int row = 7; row <= 24; ++row) EXPECT_EQ(p.Text(row, 2, 78), Blanks(78)) << row;
  EXPECT_EQ(p.Text(6, 35, 12), " DOG TRIVIA ");
}

TEST(FactPages, AShortFileLeavesTheLaterRowsEmpty) {
  ScratchDir dir;
  dir.Write("FAC38.DAT", QuotedLines({"ONE", "", "THREE"}));
  PageRig p(dir, {});
  p.Enter(38);
  ASSERT_TRUE(p.Completes([&] { p.pages.ShowFactPage(screens::ScreenId::kDogsAndHealth); }));
  EXPECT_EQ(p.Text(10, 4, 4), "ONE ");
  EXPECT_EQ(p.Text(11, 2, 78), Blanks(78));
  EXPECT_EQ(p.Text(12, 4, 6), "THREE ");
  for (int row = 13; row <= 24; ++row) EXPECT_EQ(p.Text(row, 2, 78), Blanks(78)) << row;
}

TEST(FoodPage, AFileOfFourteenLinesStillGivesTheSecondScreen) {
  for (int profile : {0, -1}) {
    SCOPED_TRACE(profile);
    ScratchDir dir;
    dir.Write("FOOD.DAT", QuotedLines(Numbered(14)));
    PageRig p(dir, {"dump", "type:a"}, profile);
    p.Enter(30);
    ASSERT_TRUE(p.Completes([&] { p.pages.ShowFoodTypes(); }));
    const std::vector<std::string> before = p.DumpRows();
    ASSERT_EQ(before.size(), 25u);
    EXPECT_NE(before[21].find("L14"), std::string::npos) << "line 14 on row 22";
    EXPECT_NE(before[23].find("Press any key or Click to Continue"), std::string::npos);
    // The second screen is drawn afresh: title and border, and no text.
    EXPECT_EQ(p.Text(6, 31, 19), " TYPES OF DOG FOOD ");
    for (int row = 7; row <= 24; ++row) EXPECT_EQ(p.Text(row, 2, 78), Blanks(78)) << row;
  }
}

TEST(TenCommandments, EscAtTheFirstWaitSkipsTheSecondScreen) {
  ScratchDir dir;
  dir.CopyShippedData();
  PageRig p(dir, {"ESC", "idle:3"});
  ASSERT_TRUE(p.Completes([&] { p.pages.ShowTenCommandments(); }));
  EXPECT_EQ(p.Text(3, 29, 24), "A DOG'S TEN COMMANDMENTS");
  EXPECT_EQ(p.Text(24, 4, 34), "Press Any Key or CLICK to Continue") << "still the first screen";
  EXPECT_TRUE(p.rig.machine.Keys().Empty());
  // Any other key shows the second screen, which waits again (and ESC ends that wait too).
  PageRig q(dir, {"type:n", "ESC"});
  ASSERT_TRUE(q.Completes([&] { q.pages.ShowTenCommandments(); }));
  EXPECT_NE(q.Text(24, 4, 70).find("Return to the Main Menu"), std::string::npos);
}

TEST(TenCommandments, MissingOrShortFileStillTellsHowToGoOn) {
  struct Case {
    std::string name;
    bool write;
    std::vector<std::string> fields;
  };
  for (const Case& c : {Case{"missing", false, {}}, Case{"five fields", true, Numbered(5)}}) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    if (c.write) dir.Write("TEN.DAT", QuotedLines(c.fields));
    PageRig p(dir, {"dump", "type:a", "dump", "type:b"}, -1);
    ASSERT_TRUE(p.Completes([&] { p.pages.ShowTenCommandments(); }));
    const std::vector<std::string> rows = p.DumpRows();
    ASSERT_EQ(rows.size(), 50u);
    EXPECT_NE(rows[23].find("Press Any Key or CLICK to Continue"), std::string::npos);
    EXPECT_NE(rows[25 + 23].find("Press Any Key or CLICK"), std::string::npos);
    EXPECT_NE(rows[2].find("A DOG'S TEN COMMANDMENTS"), std::string::npos);
    if (c.write) {
      EXPECT_NE(rows[9].find("L5"), std::string::npos) << "field 5 on row 10";
    }
    EXPECT_EQ(p.Attr(3, 29), 0x0F) << "monochrome title";
  }
}

TEST(DosAndDonts, ContinuationLinesTakeTheColoursOfTheirEntry) {
  ScratchDir dir;
  dir.Write("DD.DAT", QuotedLines(Numbered(14)));
  PageRig p(dir, {});
  p.Enter(29);
  ASSERT_TRUE(p.Completes([&] { p.pages.ShowDosAndDonts(); }));
  struct Want {
    int line, column, attr;
  };
  for (const Want& w :
       {Want{1, 8, 0x3F}, Want{2, 4, 0x3F}, Want{3, 11, 0x4F}, Want{4, 4, 0x4F}, Want{5, 4, 0x4F},
        Want{6, 8, 0x3F}, Want{7, 4, 0x3F}, Want{8, 11, 0x4F}, Want{9, 4, 0x4F}, Want{10, 8, 0x3F},
        Want{11, 4, 0x3F}, Want{12, 11, 0x4F}, Want{13, 4, 0x4F}, Want{14, 4, 0x4F}}) {
    const std::string text = "L" + std::to_string(w.line);
    EXPECT_EQ(p.Text(w.line + 8, w.column, static_cast<int>(text.size())), text) << w.line;
    EXPECT_EQ(p.Attr(w.line + 8, w.column), w.attr) << w.line;
  }
  EXPECT_EQ(p.Text(9, 4, 4), " DO ");
  EXPECT_EQ(p.Text(11, 4, 7), " DON'T ");
  EXPECT_EQ(p.Attr(11, 4), 0xE4);
}

TEST(OpeningFact, DrawsTheBoxAndTheWelcomeWithoutWaiting) {
  ScratchDir dir;
  PageRig p(dir, {"type:a"}, -1);
  ASSERT_TRUE(p.Completes([&] { p.pages.ShowOpeningFact(); }));
  EXPECT_EQ(p.rig.headless.Polls(), 0u) << "the page does not wait";
  EXPECT_EQ(p.Text(8, 11, 57), "  LOST, ABANDONED, AND PUT TO SLEEP IN THE UNITED STATES.");
  EXPECT_EQ(p.Attr(8, 11), 0x0F);
  EXPECT_EQ(p.Text(6, 9, 1), "\xC9");
  EXPECT_EQ(p.Text(9, 10, 62), std::string(62, '\xCD'));
  EXPECT_EQ(p.Text(15, 2, 78), Blanks(78)) << "line 8 is a single blank";
  EXPECT_EQ(p.Text(18, 2, 78), Blanks(78)) << "line 11 is a single blank";
  EXPECT_EQ(p.Attr(11, 6), 0x07);
  // Lines 2 and 3 are skipped: nothing beside the box's bottom edge or under it.
  EXPECT_EQ(p.Text(9, 2, 7), Blanks(7));
  EXPECT_EQ(p.Text(10, 2, 78), Blanks(78));
}

}  // namespace
}  // namespace veldo::content
