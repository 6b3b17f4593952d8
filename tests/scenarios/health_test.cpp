// SPDX-License-Identifier: GPL-3.0-or-later
// The health section, the fixed pages and the names list through the whole program, in the four
// profiles, by keyboard and by mouse: the way in and out of every page and list, the item pages
// over the lists with their buttons, the body check's labels and the scrolling names.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content/names_list.h"
#include "health/topics.h"
#include "support/harness.h"

namespace veldo::testing {
namespace {

constexpr int kProfiles[] = {-1, 0, 1, 2};

std::string ProfileName(int profile, bool mouse) {
  return "profile " + std::to_string(profile) + (mouse ? " with a mouse" : " by keyboard");
}

// Selecting the item of band n of the current menu: with the keys from the first item, with
// the mouse by a left press on its row and a right press.
std::vector<std::string> Select(int n, int profile, bool mouse, int first = 1) {
  if (!mouse) {
    std::vector<std::string> words(static_cast<std::size_t>(n - first), "DOWN");
    words.push_back("ENTER");
    return words;
  }
  if (profile > 0) {
    const std::string y = std::to_string(126 + 14 * (n - 1) + 5);
    return {"click:left:300," + y, "click:right:300," + y};
  }
  const std::string row = std::to_string(9 + n);
  return {"cell:left:" + row + ",40", "cell:right:" + row + ",40"};
}
// A click of either button anywhere harmless, to end a wait.
std::vector<std::string> AnyClickOrSpace(bool mouse) {
  return mouse ? std::vector<std::string>{"click:left:600,20"} : std::vector<std::string>{"SPACE"};
}
std::vector<std::string> ToHealthTopic(int k, int profile, bool mouse) {
  return Join({kStart, Select(5, profile, mouse), Select(k, profile, mouse)});
}

// Line n of a MED fixture: "Mnn Lkk" tells on the screen which line of which file stands where.
std::string Tag(int file, int line) {
  char s[32];
  std::snprintf(s, sizeof s, "M%d L%02d", file, line);
  return s;
}
void WriteMedFixtures(const ScratchDir& dir) {
  for (int file : {15, 17, 19, 20}) {
    std::vector<std::string> lines;
    for (int n = 1; n <= 80; ++n) lines.push_back(Tag(file, n));
    dir.Write("MED" + std::to_string(file) + ".DAT", QuotedLines(lines));
  }
}
std::string Names(int n, int width = 0) {
  std::vector<std::string> names;
  for (int i = 1; i <= n; ++i) {
    char s[32];
    std::snprintf(s, sizeof s, "NAME%03d", i);
    std::string name = s;
    if (width > 0) name.resize(static_cast<std::size_t>(width), 'X');
    names.push_back(name);
  }
  return QuotedLines(names);
}

// The screen of health menu item k.
screens::ScreenId TopicScreen(int k) {
  return screens::Offset(screens::ScreenId::kHealthMenu, k);
}

// A session over the shipped data and the fixtures of this file.
struct HealthSession : Session {
  HealthSession() { WriteMedFixtures(dir); }
};

// --- The fixed pages and the way into every list -------------------------------------------

struct Way {
  std::string name;
  std::vector<std::string> (*to)(int profile, bool mouse);
  int state;          // where the way leads
  std::string title;  // text profiles: the title as it stands on row 6
  int probe_row, probe_column;
  std::string probe;  // text profiles: a line of the page where it belongs
  int after_key;      // where a key or a click at the page's wait leads; 0: the screen stays
};

std::vector<std::string> ToNames(int p, bool m) {
  return Join({kStart, Select(4, p, m)});
}
std::vector<std::string> ToResource(int p, bool m) {
  return Join({kStart, Select(10, p, m)});
}
std::vector<std::string> ToMixed(int p, bool m) {
  return Join({kStart, Select(3, p, m), Select(8, p, m)});
}
template <int K>
std::vector<std::string> ToTopic(int p, bool m) {
  return ToHealthTopic(K, p, m);
}

TEST(ScenarioFixedPages, EveryPageAndListIsReachedAndLeftInEveryProfile) {
  const std::vector<Way> ways = {
      {"names introduction", ToNames, 13, " DOG NAMES OF THE 90'S ", 15, 4,
       "to scroll through the list. If you have a mouse, press the LEFT button", 13},
      {"resource info", ToResource, 42, " RESOURCE INFORMATION ", 16, 4,
       "Other resources for education and information are:", 1},
      {"mixed breeds", ToMixed, 12, " MIXED BREEDS ", 24, 4,
       "Press Enter or CLICK to Return to Breeds Menu", 2},
      {"body check", ToTopic<1>, 15, "EXAMINE YOUR PET", 10, 32, " 1.EYES ", 0},
      {"health watch", ToTopic<2>, 16, " PAY CLOSE ATTENTION TO ANY SIGNS OF ILL HEALTH ", 24, 4,
       "Press Any Key or CLICK", 14},
      {"procedures", ToTopic<3>, 17, " BASIC MEDICAL PROCEDURES YOU SHOULD KNOW ", 12, 23,
       " GIVING MEDICATION-PILLS & LIQUIDS ", 0},
      {"vaccination chart", ToTopic<4>, 18, " MANDATORY VACCINATION AND IMMUNIZATION SCHEDULE ", 22,
       6, "Coronavirus", 14},
      {"fatal diseases", ToTopic<5>, 19, " FATAL DISEASES-PREVENTABLE BY EARLY VACCINATION ", 16,
       32, " RABIES ", 0},
      {"parasites introduction", ToTopic<6>, 20, " PARASITES ", 20, 4, "  REMEMBER ", 20},
      {"sterilization", ToTopic<7>, 21, " STERILIZATION ", 10, 4,
       "Should my dog be spayed or neutered?", 14},
  };
  for (int profile : kProfiles) {
    for (bool mouse : {false, true}) {
      for (const Way& w : ways) {
        SCOPED_TRACE(w.name + " in " + ProfileName(profile, mouse));
        const std::vector<std::string> to = w.to(profile, mouse);
        {
          HealthSession s;
          s.Run(to, profile, mouse);
          EXPECT_EQ(s.State(), w.state);
          EXPECT_FALSE(s.quit);
          if (profile <= 0) {
            const std::string row6 = s.Text(6, 1, 80);
            EXPECT_NE(row6.find(w.title), std::string::npos) << row6;
            EXPECT_EQ(s.Text(w.probe_row, w.probe_column, static_cast<int>(w.probe.size())),
                      w.probe);
          }
        }
        if (w.after_key != 0) {
          HealthSession s;
          s.Run(Join({to, AnyClickOrSpace(mouse)}), profile, mouse);
          EXPECT_EQ(s.State(), w.after_key);
          // The names list and the parasites list follow their introductions.
          if (profile <= 0 && w.after_key == 13) {
            EXPECT_EQ(s.Text(9, 29, 1), "\xC9");
          }
          if (profile <= 0 && w.after_key == 20) {
            EXPECT_EQ(s.Text(8, 35, 11), " PARASITES ");
          }
        }
        // ESC at a page's wait goes to the main menu; in a list it goes back to the health menu.
        HealthSession s;
        s.Run(Join({to, {"ESC"}}), profile, mouse);
        const bool list = w.after_key == 0;
        EXPECT_EQ(s.State(), list ? 14 : 1);
      }
    }
  }
}

TEST(ScenarioFixedPages, ChartAndRulesStandWhereTheyBelong) {
  // Text: the chart's columns line up through its blank counts, the rules run under the box's
  // rows, the prompt and the footnote share row 24.
  HealthSession s;
  s.Run(ToHealthTopic(4, 0, false));
  EXPECT_EQ(s.Text(15, 6, 19), "Distemper          ");
  EXPECT_EQ(s.Text(20, 6, 67),
            "Leptospirosis        10-12        14-16          -             12  ");
  EXPECT_EQ(s.Text(21, 6, 69),
            "Rabies                 12           64           -          12 or 36*");
  EXPECT_EQ(s.Text(14, 4, 74), Repeat('\xCD', 74));
  EXPECT_EQ(s.Attr(14, 4), 0x74);
  EXPECT_EQ(s.Text(24, 4, 22), "Press Any Key or CLICK");
  EXPECT_EQ(s.Text(24, 35, 44), "* Check with your vet as to type of vaccine.");
  // Graphics: the frame's double line under the headings and the four column lines, in red on
  // the grey table.
  HealthSession g;
  g.Run(ToHealthTopic(4, 1, false), 1);
  for (int y : {189, 191}) EXPECT_EQ(g.Pixel(300, y), 4);
  EXPECT_EQ(g.Pixel(300, 190), 7);
  for (int x : {170, 275, 380, 485}) EXPECT_EQ(g.Pixel(x, 250), 4);
  // The health watch: red line pairs in graphics, character rules in text.
  HealthSession w;
  w.Run(ToHealthTopic(2, 2, false), 2);
  for (int y : {146, 148, 188, 190, 215, 217, 243, 245}) EXPECT_EQ(w.Pixel(300, y), 4) << y;
  EXPECT_EQ(w.Pixel(300, 147), 7);
  HealthSession t;
  t.Run(ToHealthTopic(2, 0, false));
  for (int row : {11, 14, 16, 18}) EXPECT_EQ(t.Text(row, 6, 69), Repeat('\xCD', 69)) << row;
  const std::string consult = " CONSULT YOUR VET IF YOUR DOG SHOWS ANY OF THESE SIGNS! ";
  EXPECT_EQ(t.Text(23, 12, static_cast<int>(consult.size())), consult);
  EXPECT_EQ(t.Attr(23, 12), 0xE4);
}

// --- Topic lists and their item pages --------------------------------------------------------

TEST(ScenarioHealthLists, ParasiteHeadingsAreNeverHighlightedNorOpened) {
  // Keys: the highlight starts under the first heading and steps over the second.
  const auto parasites = Join({ToHealthTopic(6, 0, false), {"SPACE"}});
  const std::vector<std::pair<std::vector<std::string>, int>> keys = {
      {{}, 2},
      {{"UP"}, 2},
      {Times(4, "DOWN"), 6},
      {Times(5, "DOWN"), 8},
      {Join({Times(5, "DOWN"), {"UP"}}), 6},
      {Times(20, "DOWN"), 12},
      {Join({Times(20, "DOWN"), Times(20, "UP")}), 2},
  };
  for (int profile : {0, 1}) {
    for (const auto& [words, highlight] : keys) {
      HealthSession s;
      s.Run(Join({profile == 0 ? parasites : Join({ToHealthTopic(6, 1, false), {"SPACE"}}), words}),
            profile);
      EXPECT_EQ(s.State(), 20);
      EXPECT_EQ(s.Highlight(), highlight);
    }
  }
  // The headings are yellow on red, the highlight grey; the list's title stands on row 8.
  HealthSession t;
  t.Run(parasites);
  EXPECT_EQ(t.Text(8, 35, 11), " PARASITES ");
  EXPECT_EQ(t.Text(10, 35, 10), " EXTERNAL ");
  EXPECT_EQ(t.Attr(10, 35), 0x4E);
  EXPECT_EQ(t.Attr(16, 35), 0x4E);
  EXPECT_EQ(t.Attr(11, 35), 0x70);
  // The mouse: a press on a heading's row highlights nothing, so a right press opens nothing.
  for (int profile : {0, 2}) {
    for (int band : {1, 7}) {
      HealthSession s;
      s.Run(Join({ToHealthTopic(6, profile, true), AnyClickOrSpace(true),
                  Select(band, profile, true)}),
            profile, true);
      EXPECT_EQ(s.State(), 20);
      EXPECT_FALSE(s.program->kit.menu.PointerHighlight());
      EXPECT_EQ(s.program->health.page_lines[1], "");
    }
    HealthSession s;  // the row under it opens its item
    s.Run(Join({ToHealthTopic(6, profile, true), AnyClickOrSpace(true), Select(8, profile, true)}),
          profile, true);
    EXPECT_EQ(s.program->health.page_lines[1], "M20 L38");
  }
}

TEST(ScenarioHealthLists, ItemPagesShowTheirLinesWithTheSubHeading) {
  struct Case {
    std::string name;
    int topic, item, first_line, count, first_row;
    int sub;  // the sub-heading's place in the page, 0 none
  };
  const std::vector<Case> cases = {
      {"FLEAS", 6, 2, 1, 7, 15, 0},
      {"DISTEMPER", 5, 4, 21, 9, 2, 7},
      {"PARVOVIRUS", 5, 1, 1, 7, 15, 4},
      {"RABIES", 5, 7, 40, 12, 2, 5},
      {"ROUNDWORM", 6, 12, 69, 10, 2, 9},
      {"TEMPERATURE", 3, 1, 1, 6, 15, 0},
      {"THROAT BLOCKAGES", 3, 5, 21, 7, 5, 0},
  };
  const int file[] = {0, 15, 0, 17, 0, 19, 20};
  for (int profile : {0, -1}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + " in profile " + std::to_string(profile));
      HealthSession s;
      std::vector<std::string> words = ToHealthTopic(c.topic, profile, false);
      if (c.topic == 6) words.push_back("SPACE");
      s.Run(Join({words, Select(c.item, profile, false, c.topic == 6 ? 2 : 1)}), profile);
      EXPECT_EQ(s.State(), file[c.topic]);
      const int body = profile == 0 ? 0x3F : 0x07, label = profile == 0 ? 0xE4 : 0x70;
      for (int e = 1; e <= c.count; ++e) {
        const int row = c.first_row + e - 1;
        EXPECT_EQ(s.Text(row, 8, 7), Tag(file[c.topic], c.first_line + e - 1)) << row;
        EXPECT_EQ(s.Attr(row, 8), e == c.sub ? label : body) << row;
      }
      EXPECT_EQ(s.Text(24, 4, 12), "ESC -> Clear");
    }
  }
  // Graphics: DISTEMPER opens in a panel at the top of the screen, the procedures' later items
  // at the top and their first items near the bottom.
  const std::vector<std::tuple<int, int, int>> panels = {
      {5, 4, 30}, {3, 5, 60}, {3, 1, 200}, {6, 2, 200}};
  for (const auto& [topic, item, y] : panels) {
    HealthSession s;
    std::vector<std::string> words = ToHealthTopic(topic, 1, false);
    if (topic == 6) words.push_back("SPACE");
    s.Run(Join({words, Select(item, 1, false, topic == 6 ? 2 : 1)}), 1);
    EXPECT_EQ(s.Pixel(45, y), 3) << topic << " " << item;
  }
}

TEST(ScenarioHealthLists, ClosingAPageBringsBackTheListExactly) {
  struct Case {
    int topic, item;
  };
  for (int profile : kProfiles) {
    for (bool mouse : {false, true}) {
      for (const Case& c :
           {Case{3, 1}, Case{3, 8}, Case{5, 7}, Case{6, 12}, Case{6, 3}, Case{1, 4}, Case{1, 6}}) {
        SCOPED_TRACE(ProfileName(profile, mouse) + " topic " + std::to_string(c.topic) + " item " +
                     std::to_string(c.item));
        const bool body_graphics = c.topic == 1 && profile > 0;
        std::vector<std::string> list = ToHealthTopic(c.topic, profile, mouse);
        if (c.topic == 6) list = Join({list, AnyClickOrSpace(mouse)});
        std::vector<std::string> open, close;
        if (body_graphics) {
          open = mouse ? std::vector<std::string>{"click:left:" +
                                                  std::string(c.item == 4 ? "400,300" : "330,170")}
                       : std::vector<std::string>{"type:" + std::to_string(c.item)};
        } else if (mouse) {
          const auto sel = Select(c.item, profile, true);
          list.push_back(sel[0]);  // highlighted before the comparison
          open = {sel[1]};
        } else {
          const int first = c.topic == 6 ? 2 : 1;
          for (int i = first; i < c.item; ++i)
            list.push_back(c.topic == 6 && i == 6 ? "DOWN" : "DOWN");
          if (c.topic == 6 && c.item > 7) list.pop_back();
          open = {"ENTER"};
        }
        if (mouse) {
          // OK: inside its outline in graphics, inside its brackets in text.
          const auto* panel = health::PanelOf(TopicScreen(c.topic), c.item);
          const auto* box = health::BoxOf(TopicScreen(c.topic), c.item);
          close.push_back(profile > 0 ? "click:right:" + std::to_string(panel->ok.x + 30) + "," +
                                            std::to_string(panel->ok.y)
                                      : "cell:left:" + std::to_string(box->ok_row) + "," +
                                            std::to_string(box->ok_column + 3));
        } else {
          close = {"ESC"};
        }
        HealthSession before, opened, after;
        before.Run(list, profile, mouse);
        opened.Run(Join({list, open}), profile, mouse);
        after.Run(Join({list, open, close}), profile, mouse);
        if (profile > 0) {
          EXPECT_NE(opened.Pixels(), before.Pixels());
          EXPECT_EQ(after.Pixels(), before.Pixels());
        } else {
          EXPECT_NE(opened.TextScreen(), before.TextScreen());
          EXPECT_EQ(after.TextScreen(), before.TextScreen());
        }
        EXPECT_EQ(after.State(), before.State());
        if (!mouse && !body_graphics) {
          EXPECT_EQ(after.Highlight(), c.item);
        }
      }
    }
  }
}

TEST(ScenarioHealthLists, ButtonsOfTheListsAndThePages) {
  for (int profile : kProfiles) {
    SCOPED_TRACE(ProfileName(profile, true));
    const bool graphics = profile > 0;
    const std::string health = graphics ? "click:left:480,325" : "cell:left:24,58";
    const std::string main = graphics ? "click:right:566,325" : "cell:right:24,70";
    const std::string beside = graphics ? "click:left:520,325" : "cell:left:24,65";
    const auto list = ToHealthTopic(3, profile, true);
    const auto page = Join({list, Select(2, profile, true)});
    struct Case {
      std::vector<std::string> words;
      int state;
      std::string open_line;  // the page's first line while it is open; empty: closed
    };
    const std::vector<Case> cases = {
        {Join({list, {health}}), 14, ""},
        {Join({list, {main}}), 1, ""},
        {Join({list, {beside}}), 17, ""},
        {page, 17, "M17 L07"},
        {Join({page, {health}}), 14, ""},
        {Join({page, {main}}), 1, ""},
        // Inside the page but off OK: nothing happens.
        {Join({page, {graphics ? "click:left:300,230" : "cell:left:17,30"}}), 17, "M17 L07"},
    };
    for (const Case& c : cases) {
      HealthSession s;
      s.Run(c.words, profile, true);
      EXPECT_EQ(s.State(), c.state);
      if (!graphics && !c.open_line.empty()) {
        EXPECT_EQ(s.Text(15, 8, 7), c.open_line);
      }
    }
    // The hint is blank while a page is open and comes back with the buttons after OK.
    HealthSession open;
    open.Run(page, profile, true);
    HealthSession closed;
    closed.Run(Join({page, {graphics ? "click:left:520,286" : "cell:left:21,66"}}), profile, true);
    if (!graphics) {
      EXPECT_EQ(open.Text(24, 4, 50), std::string(50, ' '));
      EXPECT_EQ(open.Text(24, 55, 8), profile == 0 ? "<HEALTH>" : "< HEALTH");
      EXPECT_EQ(closed.Text(24, 4, 47), "LEFT -> Highlight   RIGHT -> Select   Q -> Quit");
      EXPECT_EQ(closed.Text(21, 8, 7), "       ");
    } else {
      EXPECT_EQ(open.Colours(24, 322, 400, 335), std::set<int>{1});
      EXPECT_NE(closed.Colours(24, 322, 400, 335), std::set<int>{1});
      EXPECT_EQ(open.Pixel(45, 200), 3);
      EXPECT_EQ(closed.Pixel(45, 200), 1);
    }
  }
}

// --- The six-point body check ----------------------------------------------------------------

TEST(ScenarioBodyCheck, LabelsAnswerToDigitsAndToClicksStrictlyInside) {
  struct Case {
    std::string name;
    std::vector<std::string> words;
    int opened;  // the item whose page is open, 0 none
  };
  const std::vector<Case> cases = {
      {"digit 1", {"type:1"}, 1},
      {"digit 6", {"type:6"}, 6},
      {"digits 7, 0, letters", {"type:70aQ"}, 0},
      {"inside label 1", {"click:left:150,170"}, 1},
      {"right button on label 5", {"click:right:400,215"}, 5},
      {"label 1's left outline", {"click:left:147,170"}, 0},
      {"label 1's top outline", {"click:left:150,166"}, 0},
      {"label 1's far corner inside", {"click:left:203,181"}, 1},
      {"label 1's right outline", {"click:left:204,174"}, 0},
      {"the pointer start", {"click:left:205,174"}, 0},
      {"label 4", {"click:left:388,293"}, 4},
  };
  for (int profile : {1, 2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + " in profile " + std::to_string(profile));
      HealthSession s;
      s.Run(Join({ToHealthTopic(1, profile, true), c.words}), profile, true);
      EXPECT_EQ(s.State(), 15);
      EXPECT_EQ(s.program->health.page_lines[1], c.opened == 0 ? "" : Tag(15, 4 * c.opened - 3));
    }
  }
  // While a page is open its label is white on cyan; once closed, white on red again, and the
  // picture's area under the page is back.
  HealthSession open, closed;
  open.Run(Join({ToHealthTopic(1, 2, false), {"type:1"}}), 2);
  closed.Run(Join({ToHealthTopic(1, 2, false), {"type:1", "ESC"}}), 2);
  EXPECT_EQ(open.Pixel(149, 168), 3);
  EXPECT_EQ(open.Pixel(147, 170), 15);
  EXPECT_EQ(closed.Pixel(149, 168), 4);
  EXPECT_EQ(closed.Pixel(400, 230), 1);
  // The pointer lines are white from one pixel past each box; the palette shows 0 as yellow
  // and 8 as black.
  EXPECT_EQ(closed.Pixel(205, 174), 15);
  EXPECT_EQ(closed.Pixel(260, 211), 15);  // the end of "R18F37"
  EXPECT_EQ(closed.Pixel(386, 216), 15);
  EXPECT_EQ(closed.Pixel(331, 231), 15);  // the end of "L40G15"
  const pc::Rgb6 yellow = open.rig->machine.Display().Palette(14);
  EXPECT_EQ(closed.rig->machine.Display().Palette(0), yellow);
  // ESC, HEALTH and MAIN leave; the health menu puts the palette back.
  for (const auto& [words, state] : std::vector<std::pair<std::string, int>>{
           {"ESC", 14}, {"click:left:480,325", 14}, {"click:right:560,325", 1}}) {
    HealthSession s;
    s.Run(Join({ToHealthTopic(1, 1, true), {words}}), 1, true);
    EXPECT_EQ(s.State(), state) << words;
    EXPECT_NE(s.rig->machine.Display().Palette(0), yellow);
  }
}

TEST(ScenarioBodyCheck, AnItemPageCutsItsLinesToTheWidthOfItsProfile) {
  // The legs page is 33 columns wide in a text box and 30 in a graphics panel; a 32-character
  // line shows whole in text and stops at the panel's edge in graphics.
  const std::string line = Tag(15, 13) + std::string(25, 'X');
  auto session = [&](int profile) {
    auto s = std::make_unique<HealthSession>();
    std::vector<std::string> lines;
    for (int n = 1; n <= 25; ++n) lines.push_back(n == 13 ? line : Tag(15, n));
    s->dir.Write("MED15.DAT", QuotedLines(lines));
    s->Run(Join({ToHealthTopic(1, profile, false), {"type:4"}}), profile);
    return s;
  };
  for (int profile : {0, -1}) {
    const auto s = session(profile);
    EXPECT_EQ(s->Text(17, 25, 33), line + " ") << "profile " << profile;
  }
  const auto g = session(1);
  EXPECT_EQ(g->program->health.page_lines[1], line);
  // Row 12 of the panel from column 8: the 30th character has ink, the 31st place none.
  const int top = 14 * 11, bottom = top + 13;
  EXPECT_GT(g->Colours(8 * 36, top, 8 * 37 - 1, bottom).size(), 1U);
  EXPECT_EQ(g->Colours(8 * 37, top, 8 * 37 + 6, bottom), std::set<int>{3});
}

TEST(ScenarioBodyCheck, TextProfilesListTheSixItemsWithDigits) {
  for (int profile : {0, -1}) {
    for (const auto& [words, opened] :
         std::vector<std::pair<std::vector<std::string>, int>>{{{"type:4"}, 4},
                                                               {{"DOWN", "DOWN", "ENTER"}, 3},
                                                               {{"type:9"}, 0},
                                                               {{"type:6", "ESC"}, 6}}) {
      HealthSession s;
      s.Run(Join({ToHealthTopic(1, profile, false), words}), profile);
      EXPECT_EQ(s.State(), 15);
      EXPECT_EQ(s.Text(10, 32, 8), " 1.EYES ");
      EXPECT_EQ(s.program->health.page_lines[1], opened == 0 ? "" : Tag(15, 4 * opened - 3));
      if (opened != 0 && words.back() != "ESC") {
        EXPECT_EQ(s.Text(17, opened == 4 ? 25 : 27, 7), Tag(15, 4 * opened - 3));
      }
      // After a digit the highlight is on the item just shown.
      if (words.back() == "ESC") {
        EXPECT_EQ(s.Highlight(), opened);
      }
    }
  }
  // With a mouse the footer holds the short hint and the two buttons, nothing of the menu's hint.
  HealthSession s;
  s.Run(ToHealthTopic(1, 0, true), 0, true);
  EXPECT_EQ(s.Text(24, 4, 51), "Click on Item" + std::string(38, ' '));
  EXPECT_EQ(s.Text(24, 55, 20), "<HEALTH>    < MAIN >");
}

// --- The names list --------------------------------------------------------------------------

struct NamesSession : HealthSession {
  NamesSession(const std::string& names_file, const std::vector<std::string>& words, int profile,
               bool mouse = false) {
    // No names at all: the shipped list is taken away, as if the file were missing.
    if (names_file.empty()) {
      std::filesystem::remove(dir.Path() + "/NAMES.DAT");
    } else {
      dir.Write("NAMES.DAT", names_file);
    }
    Run(Join({kStart, Select(4, profile, mouse), AnyClickOrSpace(mouse), words}), profile, mouse);
  }
  const content::NamesList& List() const { return program->names_list; }
};

TEST(ScenarioNamesList, TwelveNamesAtATimeScrolledByTheKeys) {
  struct Case {
    int n;
    std::vector<std::string> words;
    int top;
  };
  const std::vector<Case> cases = {
      {30, {}, 1},
      {30, Times(40, "DOWN"), 19},
      {30, Join({Times(40, "DOWN"), Times(5, "UP")}), 14},
      {30, Join({Times(40, "DOWN"), Times(40, "UP")}), 1},
      {30, {"type:PPP", "type:H"}, 3},
      {12, {"DOWN", "UP", "DOWN"}, 1},
      {5, {"DOWN"}, 1},
      {0, {"DOWN", "UP"}, 1},
  };
  for (int profile : kProfiles) {
    for (const Case& c : cases) {
      SCOPED_TRACE("N = " + std::to_string(c.n) + " in profile " + std::to_string(profile));
      NamesSession s(Names(c.n), c.words, profile);
      EXPECT_EQ(s.State(), 13);
      EXPECT_EQ(s.List().count, c.n);
      EXPECT_EQ(s.List().top, c.top);
      if (profile > 0) continue;
      for (int slot = 1; slot <= 12; ++slot) {
        const int n = c.top + slot - 1;
        char name[32];
        std::snprintf(name, sizeof name, "NAME%03d     ", n);
        EXPECT_EQ(s.Text(9 + slot, 37, 12), n <= c.n ? std::string(name) : std::string(12, ' '))
            << "slot " << slot;
      }
      EXPECT_EQ(s.Text(10, 29, 1), "\xBA");
    }
  }
  // The introduction before the list, and the footer of the list.
  HealthSession intro;
  intro.Run(Join({kStart, Select(4, 0, false)}));
  EXPECT_EQ(intro.Text(14, 4, 72),
            "The names are listed in alphabetical order. Press the up/down arrow keys");
  EXPECT_EQ(intro.Text(24, 4, 34), "Press Any Key or CLICK to Continue");
  NamesSession footer(Names(30), {}, 0);
  const std::string hint = "\x19 -> Scroll Down     \x18 -> Scroll Up   ESC -> Return to Main Menu";
  EXPECT_EQ(footer.Text(24, 4, static_cast<int>(hint.size())), hint);
}

TEST(ScenarioNamesList, OverlongFilesStayInsideTheSlots) {
  // 450 names of 20 characters: 400 are kept and each is cut at the slot's edge.
  NamesSession s(Names(450, 20), Times(400, "DOWN"), 0);
  EXPECT_EQ(s.List().count, 400);
  EXPECT_EQ(s.List().top, 389);
  EXPECT_EQ(s.Text(21, 37, 13), "NAME400XXXXX ");
  EXPECT_EQ(s.Text(21, 52, 1), "\xBA");
}

TEST(ScenarioNamesList, LeftByEscOrMainButton) {
  for (int profile : kProfiles) {
    const bool graphics = profile > 0;
    for (const std::string& leave :
         {std::string("ESC"), std::string(graphics ? "click:left:530,258" : "cell:left:19,68"),
          std::string(graphics ? "click:right:565,266" : "cell:right:19,71")}) {
      NamesSession s(Names(30), {leave}, profile, true);
      EXPECT_EQ(s.State(), 1) << leave;
    }
    // Just outside the button, nothing happens.
    NamesSession s(Names(30), {graphics ? "click:left:504,258" : "cell:left:19,66"}, profile, true);
    EXPECT_EQ(s.State(), 13);
    EXPECT_EQ(s.List().top, 1);
  }
}

TEST(ScenarioNamesList, HeldButtonsScrollAtAReadablePace) {
  using content::NamesList;
  // Time passes only in the retrace clock: the headless host lets none pass of its own, so
  // every retrace counted was spent waiting for the next step while a button was held.
  const auto held = [](int n, const std::string& button, long polls, int profile,
                       std::vector<std::string> before = {}) {
    before.push_back("down:" + button + ":300,150");
    before.push_back("idle:" + std::to_string(polls));
    before.push_back("up:" + button);
    before.push_back("idle:5");
    auto s = std::make_unique<NamesSession>(Names(n), before, profile, true);
    return s;
  };
  for (int profile : {0, 1}) {
    SCOPED_TRACE("profile " + std::to_string(profile));
    // A press and release moves by one name.
    auto brief = held(100, "left", 1, profile);
    EXPECT_EQ(brief->List().top, 2);
    EXPECT_LT(brief->rig->machine.RetraceCount(), NamesList::kRepeatDelay);
    // A long hold: one name at once, then after the pause one for every interval.
    for (long polls : {10L, 40L, 150L}) {
      auto s = held(400, "left", polls, profile);
      const auto retraces = static_cast<long>(s->rig->machine.RetraceCount());
      const int moved = s->List().top - 1;
      ASSERT_GT(retraces, static_cast<long>(NamesList::kRepeatDelay));
      const long steps = 1 + (retraces - static_cast<long>(NamesList::kRepeatDelay)) /
                                 static_cast<long>(NamesList::kRepeatInterval);
      // The step falling due as the button comes up may or may not be taken.
      EXPECT_GE(moved, steps - 1);
      EXPECT_LE(moved, steps);
    }
    // About 15 names a second of real time (a retrace is 63.5 microseconds).
    EXPECT_NEAR(1.0 / (NamesList::kRepeatInterval * 63.5e-6), 15.0, 0.5);
    // The right button scrolls back up; at the top it neither scrolls nor leaves.
    auto up = held(100, "right", 600, profile, Times(30, "DOWN"));
    EXPECT_EQ(up->List().top, 1);
    EXPECT_EQ(up->State(), 13);
    auto top = held(100, "right", 100, profile);
    EXPECT_EQ(top->List().top, 1);
    EXPECT_EQ(top->State(), 13);
    // Held to the end: the last name stops in the bottom slot.
    auto end = held(30, "left", 3000, profile);
    EXPECT_EQ(end->List().top, 19);
  }
}

}  // namespace
}  // namespace veldo::testing
