// SPDX-License-Identifier: GPL-3.0-or-later
// The breed advisor through the whole program: the question screen with the keyboard and with
// the mouse, the results list over it, and the question screen coming back exactly as it was.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/harness.h"

namespace veldo::testing {
namespace {

// Start-up prompt, main menu item 2, the introduction: the question screen.
const std::vector<std::string> kQuestions = {"ENTER", "DOWN", "ENTER", "ENTER"};
// The same with the mouse, in text cells and in pixels.
const std::vector<std::string> kQuestionsTextMouse = {"ENTER", "cell:left:11,35",
                                                      "cell:right:11,35", "ENTER"};
const std::vector<std::string> kQuestionsPixelMouse = {"ENTER", "click:left:300,145",
                                                       "click:right:300,145", "ENTER"};

// The rows of the question items: items 1 to 12 in column 4, 13 to 23 in column 30.
int ItemRow(int item) {
  return item <= 12 ? item + 9 : item - 3;
}
int ItemColumn(int item) {
  return item <= 12 ? 4 : 30;
}
const char* const kItems[24] = {
    "",
    "PREFERRED SIZE:",
    " Small ",
    " Medium ",
    " Large ",
    " Very Large ",
    "WATCHDOG?",
    " Important ",
    " Not Important ",
    "COAT:",
    " Long/Shaggy ",
    " Medium ",
    " Short ",
    "LIFESTYLE?",
    " Active ",
    " Moderate ",
    " Sedentary ",
    "LIVING/EXERCISE SPACE:",
    " Large ",
    " Moderate ",
    " Small ",
    "GOOD WITH CHILDREN?",
    " Important ",
    " Not Important ",
};

// The items shown in reverse colours on the question screen.
std::vector<int> MarkedItems(const Session& s) {
  std::vector<int> marked;
  for (int item = 1; item <= 23; ++item) {
    if (s.Attr(ItemRow(item), ItemColumn(item) + 1) == 0x70) marked.push_back(item);
  }
  return marked;
}

// Where the arrow of the keyboard marker stands; every arrow on the question rows is counted.
std::vector<std::pair<int, int>> Arrows(const Session& s) {
  std::vector<std::pair<int, int>> found;
  for (int row = 10; row <= 21; ++row) {
    for (int column : {4, 30}) {
      if (s.Text(row, column, 1) == "\x1A") found.push_back({column, row});
    }
  }
  return found;
}

// --- Keyboard -------------------------------------------------------------------------------

TEST(ScenarioAdvisor, QuestionScreenLayoutInBothTextProfiles) {
  for (int profile : {0, -1}) {
    SCOPED_TRACE(profile);
    Session s;
    s.Run(kQuestions, profile);
    EXPECT_EQ(s.State(), 10);
    const int heading = profile == 0 ? 0x1E : 0x0F, choice = profile == 0 ? 0x1F : 0x07;
    for (int item = 1; item <= 23; ++item) {
      const std::string text = kItems[item];
      const int length = static_cast<int>(text.size());
      // Column 4 of item 2 holds the marker's arrow instead of the label's leading blank.
      const int from = item == 2 ? 1 : 0;
      EXPECT_EQ(s.Text(ItemRow(item), ItemColumn(item) + from, length - from), text.substr(from))
          << "item " << item;
      const bool is_heading =
          item == 1 || item == 6 || item == 9 || item == 13 || item == 17 || item == 21;
      EXPECT_EQ(s.Attr(ItemRow(item), ItemColumn(item) + 1), is_heading ? heading : choice)
          << "item " << item;
    }
    EXPECT_EQ(Arrows(s), (std::vector<std::pair<int, int>>{{4, 11}}));
    EXPECT_EQ(s.Attr(11, 4), profile == 0 ? 0x1E : 0x0F);
    EXPECT_EQ(s.Text(2, 4, 12), "ESC-> Cancel");
    EXPECT_EQ(s.Text(2, 59, 19), "Del-> Clear Answers");
    EXPECT_EQ(s.Attr(2, 59), profile == 0 ? 0x17 : 0x70);
    const std::string hint =
        "\x18\x19 -> Highlight   ENTER -> Select   Q -> Quit   END-> Display Choices";
    EXPECT_EQ(s.Text(24, 4, static_cast<int>(hint.size())), hint);
    EXPECT_EQ(s.Answers(), std::vector<int>(6, 0));
  }
}

TEST(ScenarioAdvisor, KeyboardMarkerVisitsTheChoicesOnly) {
  struct Case {
    std::vector<std::string> keys;
    int column, row;
  };
  const Case cases[] = {
      {{}, 4, 11},
      {Times(3, "DOWN"), 4, 14},
      {Times(4, "DOWN"), 4, 16},  // over the WATCHDOG? heading
      {Times(6, "DOWN"), 4, 19},
      {Times(8, "DOWN"), 4, 21},
      {Times(9, "DOWN"), 30, 11},  // from the left column's last choice to the right column
      {Times(12, "DOWN"), 30, 15},
      {Times(16, "DOWN"), 30, 20},
      {Times(30, "DOWN"), 30, 20},  // the last place holds
      {{"UP"}, 4, 21},              // the first place wraps to the left column's last
      {Join({Times(9, "DOWN"), {"UP"}}), 4, 21},
      {Join({Times(16, "DOWN"), {"UP", "UP"}}), 30, 17},
      {{"type:PPH"}, 4, 12},  // only the last character of a key counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.keys.size()) + " keys to " + std::to_string(c.column) + "," +
                 std::to_string(c.row));
    Session s;
    s.Run(Join({kQuestions, c.keys}));
    EXPECT_EQ(Arrows(s), (std::vector<std::pair<int, int>>{{c.column, c.row}}));
    EXPECT_EQ(s.Attr(c.row, c.column), 0x1E);
    EXPECT_EQ(s.Answers(), std::vector<int>(6, 0)) << "moving marks nothing";
  }
}

TEST(ScenarioAdvisor, EnterMarksTheChoiceInReverseColoursAndReplacesTheAnswer) {
  struct Case {
    std::string name;
    std::vector<std::string> keys;
    std::vector<int> answers, marked;
  };
  const std::vector<Case> cases = {
      {"medium size", {"DOWN", "ENTER"}, {2, 0, 0, 0, 0, 0}, {3}},
      {"medium, then large", {"DOWN", "ENTER", "DOWN", "ENTER"}, {3, 0, 0, 0, 0, 0}, {4}},
      {"twice on the same place", {"DOWN", "ENTER", "ENTER"}, {2, 0, 0, 0, 0, 0}, {3}},
      {"size and coat keep their own marks",
       Join({{"ENTER"}, Times(7, "DOWN"), {"ENTER"}}),
       {1, 0, 2, 0, 0, 0},
       {2, 11}},
      {"one of each question",
       Join({Times(3, "DOWN"),
             {"ENTER"},
             Times(2, "DOWN"),
             {"ENTER", "DOWN", "ENTER"},
             Times(4, "DOWN"),
             {"ENTER"},
             Times(4, "DOWN"),
             {"ENTER"},
             Times(2, "DOWN"),
             {"ENTER"}}),
       {4, 2, 1, 2, 3, 2},
       {5, 8, 10, 15, 20, 23}},
  };
  for (int profile : {0, -1}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + " in profile " + std::to_string(profile));
      Session s;
      s.Run(Join({kQuestions, c.keys}), profile);
      EXPECT_EQ(s.Answers(), c.answers);
      EXPECT_EQ(MarkedItems(s), c.marked);
      for (int item : c.marked) {
        const int length = static_cast<int>(std::string(kItems[item]).size());
        // The first cell of a choice is the marker's place: while the arrow stands there it is
        // drawn in the screen's colours; once the marker has moved on, the whole label is
        // reversed again.
        const bool arrow_here = s.program->advisor.marker_row == ItemRow(item) &&
                                s.program->advisor.marker_column == ItemColumn(item);
        for (int col = ItemColumn(item) + (arrow_here ? 1 : 0); col < ItemColumn(item) + length;
             ++col) {
          EXPECT_EQ(s.Attr(ItemRow(item), col), 0x70) << "item " << item << " column " << col;
        }
        EXPECT_EQ(s.Attr(ItemRow(item), ItemColumn(item) + length), profile == 0 ? 0x1E : 0x07)
            << "the mark ends with the label";
      }
      // The other choices of a marked question are back in normal colours.
      if (c.answers[0] != 0) {
        for (int item = 2; item <= 5; ++item) {
          if (item == c.answers[0] + 1) continue;
          EXPECT_EQ(s.Attr(ItemRow(item), 6), profile == 0 ? 0x1F : 0x0F) << "item " << item;
        }
      }
      EXPECT_EQ(Arrows(s).size(), 1u) << "the arrow is drawn again after marking";
    }
  }
}

TEST(ScenarioAdvisor, DelClearsTheAnswersAndPutsTheMarkerBack) {
  Session s;
  s.Run(Join({kQuestions, {"DOWN", "ENTER"}, Times(8, "DOWN"), {"ENTER", "DEL"}}));
  EXPECT_EQ(s.Answers(), std::vector<int>(6, 0));
  EXPECT_TRUE(MarkedItems(s).empty());
  EXPECT_EQ(Arrows(s), (std::vector<std::pair<int, int>>{{4, 11}}));
  EXPECT_EQ(s.State(), 10);
  // Del with nothing answered leaves the screen as a fresh one.
  Session fresh, cleared;
  fresh.Run(kQuestions);
  cleared.Run(Join({kQuestions, {"DEL"}}));
  EXPECT_EQ(cleared.TextScreen(), fresh.TextScreen());
}

// The names of the matching breeds on one page of the results, from row 10 at column 31.
void ExpectResultPage(const Session& s, const std::vector<int>& breeds, bool more_follow) {
  const std::vector<std::string> names = ShippedBreedNames();
  for (std::size_t i = 0; i < breeds.size(); ++i) {
    const std::string& name = names[static_cast<std::size_t>(breeds[i])];
    const int row = 10 + static_cast<int>(i);
    // The names stand unchanged, without the padding of the group lists.
    EXPECT_EQ(s.Text(row, 31, 21), name + Repeat(' ', 21 - static_cast<int>(name.size())))
        << "row " << row;
  }
  for (int row = 10 + static_cast<int>(breeds.size()); row <= 19; ++row) {
    EXPECT_EQ(s.Text(row, 31, 21), Repeat(' ', 21)) << "row " << row << " is empty";
  }
  EXPECT_EQ(s.Text(20, 37, 8), more_follow ? "* MORE *" : Repeat(' ', 8));
}

TEST(ScenarioAdvisor, EndListsTheMatchesAndMPagesThroughThem) {
  // Only size Small: 15 matches on two pages.
  const std::vector<std::string> small = Join({kQuestions, {"ENTER", "END"}});
  Session p1;
  p1.Run(small);
  EXPECT_EQ(p1.State(), 11);
  EXPECT_EQ(p1.Text(6, 18, 46), " THE FOLLOWING BREEDS MATCH YOUR REQUIREMENTS ");
  EXPECT_EQ(p1.Attr(6, 18), 0x0F);
  ExpectResultPage(p1, {11, 22, 31, 37, 38, 40, 41, 42, 43, 44}, true);
  EXPECT_EQ(p1.Attr(20, 37), 0x4E);
  EXPECT_EQ(p1.Highlight(), 1);
  EXPECT_EQ(p1.Attr(10, 31), 0x70);
  const std::string keys = "\x18\x19 -> Highlight   ENTER -> Select   Q -> Quit";
  EXPECT_EQ(p1.Text(24, 4, 70),
            keys + "   M-> More Choices" + Repeat(' ', 51 - static_cast<int>(keys.size())));
  EXPECT_EQ(p1.Text(2, 59, 20), Repeat(' ', 20)) << "the Del hint is removed";
  EXPECT_EQ(p1.Text(2, 4, 12), "ESC-> Cancel");

  for (const std::string& m : {std::string("type:M"), std::string("type:m")}) {
    Session p2;
    p2.Run(Join({small, {m, "UP"}}));
    EXPECT_EQ(p2.Page(), 2);
    ExpectResultPage(p2, {45, 46, 47, 48, 49}, false);
    // The first item of page 2 is item 11; Up cannot leave the page.
    EXPECT_EQ(p2.Highlight(), 11);
    EXPECT_EQ(p2.Attr(10, 31), 0x70);
    EXPECT_EQ(p2.Attr(11, 31), 0x4F);
    // The last page's hint names the way back, within the footer's 70 columns.
    EXPECT_EQ(p2.Text(24, 4, static_cast<int>(keys.size()) + 4), keys + "   E");
    EXPECT_EQ(p2.Text(24, 74, 6), Repeat(' ', 6));
  }
  // M on the last page does nothing; Down stops at the page's last item.
  Session last;
  last.Run(Join({small, {"type:M", "type:M"}, Times(9, "DOWN")}));
  EXPECT_EQ(last.Page(), 2);
  EXPECT_EQ(last.Highlight(), 15);
  EXPECT_EQ(last.Attr(14, 31), 0x70);

  // Nothing answered: all 49 breeds on five pages, the last with 9.
  Session all;
  all.Run(Join({kQuestions, {"END"}, Times(4, "type:M")}));
  EXPECT_EQ(all.Page(), 5);
  ExpectResultPage(all, {41, 42, 43, 44, 45, 46, 47, 48, 49}, false);
  // Exactly ten: one page without MORE.
  Session ten;
  ten.Run(Join({kQuestions, {"DOWN", "ENTER", "END", "type:M"}}));
  EXPECT_EQ(ten.Page(), 1);
  ExpectResultPage(ten, {3, 11, 20, 23, 28, 34, 35, 39, 42, 43}, false);
}

TEST(ScenarioAdvisor, ClosingTheResultsRestoresTheQuestionScreenExactly) {
  for (int profile : {0, -1}) {
    SCOPED_TRACE(profile);
    // Small size, Moderate lifestyle, the marker left on the right column.
    const std::vector<std::string> marked =
        Join({kQuestions, {"ENTER"}, Times(10, "DOWN"), {"ENTER", "DOWN"}});
    Session before;
    before.Run(marked, profile);
    for (const auto& close : std::vector<std::vector<std::string>>{
             {"END", "ESC"}, {"END", "type:M", "ESC"}, {"END", "DOWN", "DOWN", "ESC"}}) {
      Session after;
      after.Run(Join({marked, close}), profile);
      EXPECT_EQ(after.State(), 10);
      EXPECT_EQ(after.TextScreen(), before.TextScreen()) << close.size() << " keys";
      EXPECT_EQ(after.Answers(), before.Answers());
      EXPECT_EQ(after.Page(), 1);
    }
    // The answers still hold: End again gives the same list, and moving the marker on works.
    Session again;
    again.Run(Join({marked, {"END", "ESC", "END"}}), profile);
    ExpectResultPage(again, {11, 22, 31, 37, 40, 41, 42, 43, 44, 45}, true);
    Session moved;
    moved.Run(Join({marked, {"END", "ESC", "DOWN"}}), profile);
    EXPECT_EQ(Arrows(moved), (std::vector<std::pair<int, int>>{{30, 15}}));
  }
}

TEST(ScenarioAdvisor, NoMatchIsTheOnlyItemAndSelectingItGoesBackToTheQuestions) {
  // Very Large and Small space.
  const std::vector<std::string> none =
      Join({kQuestions, Times(3, "DOWN"), {"ENTER"}, Times(11, "DOWN"), {"ENTER", "END"}});
  Session s;
  s.Run(none);
  EXPECT_EQ(s.State(), 11);
  EXPECT_EQ(s.Text(10, 31, 8), "NO MATCH");
  EXPECT_EQ(s.Text(11, 31, 21), Repeat(' ', 21));
  EXPECT_EQ(s.Attr(10, 31), 0x70);
  EXPECT_EQ(s.program->matches.count, 0);
  for (const std::string& select : {std::string("ENTER"), std::string("ESC")}) {
    Session back;
    back.Run(Join({none, {"DOWN", select}}));
    EXPECT_EQ(back.State(), 10) << select;
    EXPECT_EQ(back.Answers(), (std::vector<int>{4, 0, 0, 0, 3, 0}));
    EXPECT_EQ(MarkedItems(back), (std::vector<int>{5, 20}));
  }
}

TEST(ScenarioAdvisor, KeyboardQuitAndOtherKeys) {
  Session q;
  q.Run(Join({kQuestions, {"type:q", "DOWN"}}));
  EXPECT_TRUE(q.quit);
  EXPECT_EQ(q.status, 0);
  // Selecting a breed opens its page, which keeps the results' state.
  Session pick;
  pick.Run(Join({kQuestions, {"END", "DOWN", "ENTER"}}));
  EXPECT_EQ(pick.State(), 11);
  EXPECT_EQ(pick.Highlight(), 2);
  EXPECT_EQ(pick.Text(24, 4, 5), " Next");
  // Letters, Home and Ins do nothing on the question screen.
  Session other;
  other.Run(Join({kQuestions, {"type:xM1", "HOME", "INS", "LEFT", "RIGHT"}}));
  EXPECT_EQ(other.State(), 10);
  EXPECT_EQ(Arrows(other), (std::vector<std::pair<int, int>>{{4, 11}}));
  EXPECT_TRUE(MarkedItems(other).empty());
}

// --- Mouse, text profiles --------------------------------------------------------------------

TEST(ScenarioAdvisorMouse, TextClicksChooseByRowWithinTheColumnRanges) {
  struct Case {
    std::string click;
    std::vector<int> answers;
  };
  const Case cases[] = {
      {"cell:left:11,4", {1, 0, 0, 0, 0, 0}},   {"cell:right:14,14", {4, 0, 0, 0, 0, 0}},
      {"cell:left:11,15", {0, 0, 0, 0, 0, 0}},  {"cell:left:11,3", {0, 0, 0, 0, 0, 0}},
      {"cell:left:15,8", {0, 0, 0, 0, 0, 0}},   {"cell:left:16,8", {0, 1, 0, 0, 0, 0}},
      {"cell:left:17,8", {0, 2, 0, 0, 0, 0}},   {"cell:left:20,8", {0, 0, 2, 0, 0, 0}},
      {"cell:left:10,8", {0, 0, 0, 0, 0, 0}},   {"cell:left:11,30", {0, 0, 0, 1, 0, 0}},
      {"cell:left:13,40", {0, 0, 0, 3, 0, 0}},  {"cell:left:13,41", {0, 0, 0, 0, 0, 0}},
      {"cell:left:14,35", {0, 0, 0, 0, 0, 0}},  {"cell:left:15,35", {0, 0, 0, 0, 1, 0}},
      {"cell:left:17,35", {0, 0, 0, 0, 3, 0}},  {"cell:left:19,35", {0, 0, 0, 0, 0, 1}},
      {"cell:right:20,35", {0, 0, 0, 0, 0, 2}}, {"cell:left:21,35", {0, 0, 0, 0, 0, 0}},
  };
  for (int profile : {0, -1}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.click + " in profile " + std::to_string(profile));
      Session s;
      s.Run(Join({kQuestionsTextMouse, {c.click}}), profile, true);
      EXPECT_EQ(s.State(), 10);
      EXPECT_EQ(s.Answers(), c.answers);
      std::vector<int> marked;
      for (int q = 0; q < 6; ++q) {
        static constexpr int kOffset[] = {1, 6, 9, 13, 17, 21};
        if (c.answers[q] != 0) marked.push_back(c.answers[q] + kOffset[q]);
      }
      EXPECT_EQ(MarkedItems(s), marked);
      EXPECT_TRUE(Arrows(s).empty()) << "no keyboard marker with a mouse";
    }
  }
}

TEST(ScenarioAdvisorMouse, TextButtonsAndTheResultsList) {
  const std::vector<std::string> small_medium_coat =
      Join({kQuestionsTextMouse, {"cell:left:11,6", "cell:left:20,6"}});
  // The buttons: OK on row 20, CLEAR on row 18, MAIN on row 22, columns 69 to 73.
  struct Case {
    std::string click;
    int state;
    std::vector<int> answers;
  };
  for (const Case& c : {Case{"cell:left:20,69", 11, {1, 0, 2, 0, 0, 0}},
                        Case{"cell:right:20,73", 11, {1, 0, 2, 0, 0, 0}},
                        Case{"cell:left:20,68", 10, {1, 0, 2, 0, 0, 0}},
                        Case{"cell:left:20,74", 10, {1, 0, 2, 0, 0, 0}},
                        Case{"cell:left:18,70", 10, {0, 0, 0, 0, 0, 0}},
                        Case{"cell:left:22,71", 1, {1, 0, 2, 0, 0, 0}},
                        Case{"cell:left:21,71", 10, {1, 0, 2, 0, 0, 0}}}) {
    SCOPED_TRACE(c.click);
    Session s;
    s.Run(Join({small_medium_coat, {c.click}}), 0, true);
    EXPECT_EQ(s.State(), c.state);
    if (c.state != 1) {
      EXPECT_EQ(s.Answers(), c.answers);
    }
  }
  // With a mouse the keys of the keyboard form do nothing; ESC still leaves.
  Session keys;
  keys.Run(Join({small_medium_coat, {"DOWN", "ENTER", "END", "DEL", "type:Q"}}), 0, true);
  EXPECT_EQ(keys.State(), 10);
  EXPECT_FALSE(keys.quit);
  EXPECT_EQ(keys.Answers(), (std::vector<int>{1, 0, 2, 0, 0, 0}));
  Session esc;
  esc.Run(Join({small_medium_coat, {"ESC"}}), 0, true);
  EXPECT_EQ(esc.State(), 1);

  // Small alone: 15 matches, MORE, then CANCEL.
  const std::vector<std::string> small = Join({kQuestionsTextMouse, {"cell:left:11,6"}});
  Session before;
  before.Run(small, 0, true);
  Session list;
  list.Run(Join({small, {"cell:left:20,70"}}), 0, true);
  EXPECT_EQ(list.State(), 11);
  EXPECT_EQ(list.Text(20, 37, 6), "<MORE>");
  EXPECT_EQ(list.Highlight(), 11) << "no highlight until a left press";
  EXPECT_EQ(list.Text(18, 68, 11), Repeat(' ', 11)) << "the question buttons are removed";
  EXPECT_EQ(list.Text(22, 68, 11), Repeat(' ', 11));
  const std::string hint = "LEFT -> Highlight   RIGHT -> Select   Q -> Quit";
  EXPECT_EQ(list.Text(24, 4, static_cast<int>(hint.size())), hint);
  Session more;
  more.Run(Join({small, {"cell:left:20,70", "cell:left:20,40", "cell:left:11,40"}}), 0, true);
  EXPECT_EQ(more.Page(), 2);
  EXPECT_EQ(more.Text(20, 36, 8), "<CANCEL>");
  EXPECT_EQ(more.Highlight(), 12);
  EXPECT_EQ(more.Attr(11, 31), 0x70);
  // A page turned by MORE has nothing highlighted: a right press before a left press selects
  // nothing, not even the item highlighted on the page before.
  Session turned;
  turned.Run(
      Join({small, {"cell:left:20,70", "cell:left:12,40", "cell:left:20,40", "cell:right:12,40"}}),
      0, true);
  EXPECT_EQ(turned.Page(), 2);
  EXPECT_EQ(turned.Highlight(), 16);
  EXPECT_EQ(turned.program->kit.menu.SelectedItem(), 2) << "still the main menu's selection";
  // Row 21 is band 12, which does nothing in the results.
  Session dead;
  dead.Run(Join({small, {"cell:left:20,70", "cell:left:21,40"}}), 0, true);
  EXPECT_EQ(dead.Highlight(), 11);
  Session cancel;
  cancel.Run(Join({small, {"cell:left:20,70", "cell:left:20,40", "cell:right:20,31"}}), 0, true);
  EXPECT_EQ(cancel.State(), 10);
  EXPECT_EQ(cancel.TextScreen(), before.TextScreen());
  // Very Large in a small space: the single NO MATCH item with CANCEL; selecting it goes back.
  const std::vector<std::string> none =
      Join({kQuestionsTextMouse, {"cell:left:14,6", "cell:left:17,35", "cell:left:20,70"}});
  Session no_match;
  no_match.Run(none, 0, true);
  EXPECT_EQ(no_match.Text(10, 31, 9), "NO MATCH ");
  EXPECT_EQ(no_match.Text(20, 36, 8), "<CANCEL>");
  Session selected;
  selected.Run(Join({none, {"cell:left:10,40", "cell:right:10,40"}}), 0, true);
  EXPECT_EQ(selected.State(), 10);
  EXPECT_EQ(selected.Answers(), (std::vector<int>{4, 0, 0, 0, 3, 0}));
  // Selecting a breed with a right press opens no page in this build.
  Session pick;
  pick.Run(Join({small, {"cell:left:20,70", "cell:left:12,40", "cell:right:12,40"}}), 0, true);
  EXPECT_EQ(pick.State(), 11);
  EXPECT_FALSE(pick.program->kit.menu.PointerHighlight()) << "the selection was taken";
  // On a later page a selection is the item's number in the whole list, by mouse as by keys.
  Session second;
  second.Run(
      Join({small, {"cell:left:20,70", "cell:left:20,40", "cell:left:11,40", "cell:right:11,40"}}),
      0, true);
  EXPECT_EQ(second.program->kit.menu.SelectedItem(), 12);
  Session by_keys;
  by_keys.Run(Join({kQuestions, {"ENTER", "END", "type:M", "DOWN", "ENTER"}}));
  EXPECT_EQ(by_keys.program->kit.menu.SelectedItem(), 12);
}

// --- Graphics --------------------------------------------------------------------------------

TEST(ScenarioAdvisorGraphics, ClickRangesFollowThePixelRows) {
  struct Case {
    std::string click;
    int state;
    std::vector<int> answers;
  };
  const std::vector<int> none(6, 0);
  const Case cases[] = {
      {"click:left:130,139", 10, {1, 0, 0, 0, 0, 0}},
      {"click:left:25,152", 10, {1, 0, 0, 0, 0, 0}},
      {"click:left:131,139", 10, none},
      {"click:left:24,145", 10, none},
      {"click:left:130,138", 10, none},
      {"click:right:100,194", 10, {4, 0, 0, 0, 0, 0}},
      {"click:left:100,195", 10, none},
      {"click:left:100,210", 10, {0, 1, 0, 0, 0, 0}},
      {"click:left:100,293", 10, {0, 0, 3, 0, 0, 0}},
      {"click:left:100,294", 10, none},
      {"click:left:230,139", 10, {0, 0, 0, 1, 0, 0}},
      {"click:left:320,180", 10, {0, 0, 0, 3, 0, 0}},
      {"click:left:321,180", 10, none},
      {"click:left:229,180", 10, none},
      {"click:left:250,194", 10, none},
      {"click:left:250,195", 10, {0, 0, 0, 0, 1, 0}},
      {"click:left:250,237", 10, {0, 0, 0, 0, 3, 0}},
      {"click:left:250,279", 10, {0, 0, 0, 0, 0, 2}},
      {"click:left:528,272", 11, none},
      {"click:left:588,264", 11, none},
      {"click:left:589,272", 10, none},
      {"click:left:527,272", 10, none},
      {"click:left:550,281", 10, none},
      {"click:left:550,288", 1, none},
      {"click:left:550,304", 1, none},
      {"click:left:550,256", 10, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.click);
    Session s;
    s.Run(Join({kQuestionsPixelMouse, {c.click}}), 1, true);
    EXPECT_EQ(s.State(), c.state);
    if (c.state == 10) {
      EXPECT_EQ(s.Answers(), c.answers);
    }
  }
  // CLEAR: x 528 to 588, y 240 to 256.
  Session clear;
  clear.Run(Join({kQuestionsPixelMouse, {"click:left:100,145", "click:left:560,240"}}), 1, true);
  EXPECT_EQ(clear.Answers(), none);
  EXPECT_EQ(clear.Colours(24, 140, 79, 153).count(7), 0u) << "the mark is gone";
}

TEST(ScenarioAdvisorGraphics, MarksAreReverseColouredCells) {
  Session s;
  s.Run(Join({kQuestionsPixelMouse,
              {"click:left:100,160", "click:left:100,270", "click:left:100,145"}}),
        2, true);
  EXPECT_EQ(s.Answers(), (std::vector<int>{1, 0, 2, 0, 0, 0}));
  // " Small " at row 11, column 4: x 24 to 79, y 140 to 153, black on grey.
  EXPECT_EQ(s.Colours(24, 140, 79, 153), (std::set<int>{0, 7}));
  EXPECT_EQ(s.Pixel(80, 145), 1) << "the mark ends with the label";
  // " Medium " of the size went back to white on blue; " Medium " of the coat is marked.
  EXPECT_EQ(s.Colours(24, 154, 87, 167), (std::set<int>{1, 15}));
  EXPECT_EQ(s.Colours(24, 266, 87, 279), (std::set<int>{0, 7}));
}

TEST(ScenarioAdvisorGraphics, ClosingTheResultsLeavesTheScreenPixelIdentical) {
  for (int profile : {1, 2}) {
    SCOPED_TRACE(profile);
    const std::vector<std::string> marked =
        Join({kQuestionsPixelMouse,
              {"click:left:100,145", "click:left:250,160", "click:left:250,230", "move:400,200"}});
    Session before;
    before.Run(marked, profile, true);
    const std::vector<int> pixels = before.Pixels();
    struct Close {
      std::string name;
      std::vector<std::string> clicks;
    };
    for (const Close& c :
         {Close{"ESC", {"click:left:550,272", "ESC"}},
          Close{"MORE, CANCEL", {"click:left:550,272", "click:left:300,286", "click:left:300,286"}},
          Close{"highlight, ESC", {"click:left:550,272", "click:left:300,160", "ESC"}}}) {
      SCOPED_TRACE(c.name);
      Session open;
      open.Run(Join({marked, {c.clicks[0]}}), profile, true);
      ASSERT_EQ(open.State(), 11);
      EXPECT_NE(open.Pixels(), pixels) << "the list is drawn over the questions";
      EXPECT_EQ(open.Colours(528, 240, 588, 304), std::set<int>{1}) << "the buttons are hidden";
      Session after;
      after.Run(Join({marked, c.clicks, {"move:400,200"}}), profile, true);
      EXPECT_EQ(after.State(), 10);
      EXPECT_EQ(after.Answers(), before.Answers());
      const std::vector<int> now = after.Pixels();
      int differ = 0;
      for (std::size_t i = 0; i < now.size(); ++i) differ += now[i] != pixels[i];
      EXPECT_EQ(differ, 0) << "pixels differ after closing the list";
    }
  }
}

TEST(ScenarioAdvisorGraphics, KeyboardFormRestoresTheScreenToo) {
  const std::vector<std::string> marked =
      Join({kQuestions, {"ENTER"}, Times(5, "DOWN"), {"ENTER"}});
  Session before;
  before.Run(marked, 1);
  Session after;
  after.Run(Join({marked, {"END", "type:M", "DOWN", "ESC"}}), 1);
  EXPECT_EQ(after.State(), 10);
  EXPECT_EQ(after.Pixels(), before.Pixels());
  // The marker's arrow is drawn at its cell in yellow: column 4, row 17.
  EXPECT_TRUE(before.Colours(24, 224, 31, 237).count(14));
  EXPECT_EQ(before.Answers(), (std::vector<int>{1, 2, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace veldo::testing

namespace veldo::testing {
namespace {

// With a mouse nothing is highlighted when a results page opens; the first Up highlights the
// page's last item and leaves the button row alone (the entry past the page is the next page's
// first name, which must not be drawn there).
TEST(ScenarioAdvisorMouse, FirstUpOnAResultsPageLeavesTheMoreButtonAlone) {
  Session s;
  s.Run(
      Join({{"ENTER", "cell:left:11,35", "cell:right:11,35", "ENTER", "cell:left:20,70"}, {"UP"}}),
      0, true);
  ASSERT_EQ(s.State(), 11);
  EXPECT_EQ(s.Highlight(), 10);
  EXPECT_EQ(s.Text(20, 37, 6), "<MORE>");
  EXPECT_EQ(s.Attr(19, 31), 0x70) << "item 10 highlighted on row 19";
}

}  // namespace
}  // namespace veldo::testing
