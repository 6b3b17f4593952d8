// SPDX-License-Identifier: GPL-3.0-or-later
// The reading pages through the whole program: every page of the nutrition, understanding and
// interesting facts menus and the ten commandments, in both text profiles and in graphics. Each
// line of a page's data file must land on the row, column and colours of the page's layout,
// nothing else may stand on the text rows, a page break waits and blanks, and the wait after the
// page leads back to the parent menu (or to the main menu on ESC).

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "services/field_reader.h"
#include "services/text_file_loader.h"
#include "support/harness.h"

namespace veldo::testing {
namespace {

std::vector<std::uint8_t> ReadData(const std::string& name) {
  std::ifstream in(std::string(VELDO_DATA_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
std::vector<std::string> DataLines(const std::string& name) {
  std::vector<std::string> lines(51);
  int count = 0;
  services::TextFileLoader::Split(ReadData(name), lines, count);
  return lines;
}

// One string the page writes: on which of its screens, where, and in which colours.
struct Placed {
  int screen, row, column;
  std::string text;
  int fg, bg;
};

// The colours of the page roles: colour screens first, then the monochrome alternative.
struct Colours2 {
  int fg, bg, mono_fg, mono_bg;
};
constexpr Colours2 kBody{15, 1, 15, 0}, kDim{15, 1, 7, 0}, kLabel{4, 14, 0, 7},
    kHeading{14, 1, 15, 0};

struct Page {
  std::string name;
  int menu_item;  // main menu item of the parent menu
  int item;       // item in the parent menu (0: the commandments, main menu item 1)
  int state, parent;
  int screens;
  std::string title;  // as the shell prints it in text, with its blanks
  int title_column;
};

const std::vector<Page>& Pages() {
  static const std::vector<Page> pages = {
      {"feeding", 7, 1, 27, 26, 1, " FEEDING ", 36},
      {"basic rules", 7, 2, 28, 26, 1, " BASIC RULES ", 34},
      {"do's and don'ts", 7, 3, 29, 26, 1, " DO's AND DON'T's ", 31},
      {"types of dog food", 7, 4, 30, 26, 2, " TYPES OF DOG FOOD ", 31},
      {"pack behavior", 8, 1, 32, 31, 1, " PACK BEHAVIOR ", 33},
      {"senses", 8, 2, 33, 31, 2, " YOUR DOG'S SENSES ", 31},
      {"body language", 8, 3, 34, 31, 1, " BODY LANGUAGE ", 33},
      {"vocal language", 8, 4, 35, 31, 1, " VOCAL LANGUAGE ", 33},
      {"evolution", 9, 1, 37, 36, 1, " EVOLUTION OF THE DOG ", 30},
      {"dogs and health", 9, 2, 38, 36, 1, " WHAT DOGS DO FOR OUR HEALTH ", 27},
      {"famous dogs", 9, 3, 39, 36, 2, " FAMOUS DOGS IN HISTORY ", 29},
      {"hollywood dogs", 9, 4, 40, 36, 2, " HOLLYWOOD DOGS ", 33},
      {"dog trivia", 9, 5, 41, 36, 2, " DOG TRIVIA ", 35},
      {"ten commandments", 1, 0, 1, 1, 2, "", 0},
  };
  return pages;
}

bool In(std::initializer_list<int> list, int n) {
  for (int v : list) {
    if (v == n) return true;
  }
  return false;
}

// Every string of a page, from its data file and its layout.
std::vector<Placed> Layout(const Page& page, int profile) {
  const bool mono = profile < 0;
  std::vector<Placed> out;
  auto put = [&](int screen, int row, int column, const std::string& text, Colours2 c) {
    if (!text.empty()) {
      out.push_back({screen, row, column, text, mono ? c.mono_fg : c.fg, mono ? c.mono_bg : c.bg});
    }
  };
  const int s = page.state;
  if (s >= 37) {
    const std::vector<std::string> l = DataLines("FAC" + std::to_string(s) + ".DAT");
    for (int n = 1; n <= 28; ++n) {
      int screen = 1, row = 0, column = 4;
      Colours2 c = kBody;
      if (s == 37) {
        row = n <= 2 ? 9 : n <= 4 ? n + 7 : n <= 6 ? 13 : n == 7 ? 14 : n <= 9 ? 16 : n + 7;
        column = n == 2 || n == 6 ? 27 : n == 9 ? 29 : 4;
        if (In({1, 5, 8}, n)) c = kLabel;
      } else if (s == 38) {
        row = n + 9;
      } else if (s == 39) {
        row = n <= 14 ? n + 8 : n - 6;
        screen = n <= 14 ? 1 : 2;
        if (In({1, 5, 9, 12, 15, 18, 21, 24}, n)) c = kLabel;
      } else if (s == 40) {
        row = n <= 16 ? n + 7 : n - 8;
        screen = n <= 16 ? 1 : 2;
        if (In({1, 9, 17}, n)) c = kLabel;
      } else {
        row = n <= 15 ? n + 8 : n - 7;
        screen = n <= 15 ? 1 : 2;
        if (In({1, 2, 6, 10, 11, 16, 17, 25, 26, 27, 28}, n)) c = kHeading;
      }
      put(screen, row, column, l[n], c);
    }
  } else if (s >= 32) {
    const std::vector<std::string> l = DataLines("BEH" + std::to_string(s) + ".DAT");
    for (int n = 1; n <= 26; ++n) {
      int screen = 1, row = n + 8, column = 4;
      Colours2 c = kBody;
      if (s == 32) {
        column = n <= 8 ? 4 : 9;
        if (!In({1, 2, 3, 4, 7, 8}, n)) c = kHeading;
      } else if (s == 33) {
        c = In({1, 5, 9, 16, 21}, n) ? kLabel : kDim;
        row = n <= 15 ? n + 8 : n - 7;
        screen = n <= 15 ? 1 : 2;
      } else if (s == 34) {
        if (In({1, 3, 6, 9, 12}, n)) c = kLabel;
      } else if (In({1, 6}, n)) {
        c = kLabel;
      }
      put(screen, row, column, l[n], c);
    }
  } else if (s == 29) {
    const std::vector<std::string> l = DataLines("DD.DAT");
    constexpr Colours2 kDo{15, 3, 7, 0}, kDont{15, 4, 7, 0};
    Colours2 entry = kDo;
    for (int n = 1; n <= 14; ++n) {
      if (In({1, 6, 10}, n)) {
        entry = kDo;
        put(1, n + 8, 4, " DO ", kLabel);
        put(1, n + 8, 8, l[n], kDo);
      } else if (In({3, 8, 12}, n)) {
        entry = kDont;
        put(1, n + 8, 4, " DON'T ", kLabel);
        put(1, n + 8, 11, l[n], kDont);
      } else {
        put(1, n + 8, 4, l[n], entry);
      }
    }
  } else if (s == 27 || s == 28) {
    const std::vector<std::string> l = DataLines(s == 27 ? "FEED.DAT" : "RULES.DAT");
    constexpr Colours2 kYellow{14, 1, 7, 0}, kWhite{15, 1, 7, 0};
    for (int n = 1; n <= 13; ++n) {
      if (s == 28) {
        put(1, n + 9, 8, l[n], kYellow);
      } else if (n <= 2) {
        put(1, n + 9, 4, l[n], kWhite);
      } else if (n <= 7) {
        put(1, n + 9, 14, l[n], kYellow);
      } else {
        put(1, n + 11, 4, l[n], kWhite);
      }
    }
  } else if (s == 30) {
    const std::vector<std::string> l = DataLines("FOOD.DAT");
    for (int n = 1; n <= 14; ++n) put(1, n + 8, 4, l[n], In({1, 6, 10}, n) ? kLabel : kDim);
    for (int n = 15; n <= 24; ++n) {
      const Colours2 c = n == 15 ? kLabel : n == 20 ? Colours2{14, 1, 0, 7} : kDim;
      put(2, n - 6, n <= 19 ? 4 : 24, l[n], c);
    }
  } else {
    const std::vector<std::uint8_t> image = ReadData("TEN.DAT");
    services::FieldReader reader(image);
    std::vector<std::string> f(1);
    while (auto field = reader.Next()) f.push_back(*field);
    f.resize(33);
    constexpr Colours2 kYellow{14, 1, 7, 0}, kGrey{7, 1, 7, 0}, kWhite{15, 1, 15, 0};
    for (int screen = 1; screen <= 2; ++screen) {
      put(screen, profile > 0 ? 2 : 3, 29, "A DOG'S TEN COMMANDMENTS", {15, 4, 15, 0});
    }
    for (int n = 1; n <= 15; ++n) put(1, n + 5, 5, f[n], kYellow);
    put(1, 24, 4, f[16], kGrey);
    for (int n = 17; n <= 29; ++n) put(2, n - 11, 4, f[n], kYellow);
    put(2, 21, 10, f[30], kWhite);
    put(2, 22, 10, f[31], kWhite);
    put(2, 24, 4, f[32], kGrey);
  }
  return out;
}

std::vector<std::string> OpenPage(const Page& p) {
  if (p.item == 0) return {"ENTER", "ENTER"};
  return Join({{"ENTER"}, Pick(p.menu_item), Pick(p.item)});
}

// Checks one screen of a page: every string where the layout puts it, and nothing else on the
// text rows (from the row under the title to row 23).
void ExpectScreen(const Session& s, const Page& page, int profile, int screen) {
  const std::vector<Placed> layout = Layout(page, profile);
  const bool graphics = profile > 0;
  const int first_row = page.state == 1 ? 5 : 7;
  std::vector<std::vector<bool>> covered(26, std::vector<bool>(81, false));
  for (const Placed& p : layout) {
    if (p.screen != screen) continue;
    const int length = static_cast<int>(p.text.size());
    SCOPED_TRACE("row " + std::to_string(p.row) + " column " + std::to_string(p.column) + ": " +
                 p.text);
    for (int c = p.column; c < p.column + length; ++c) covered[p.row][c] = true;
    if (!graphics) {
      EXPECT_EQ(s.Text(p.row, p.column, length), p.text);
      const int attr = services::MakeAttribute(p.fg, p.bg);
      for (int c = p.column; c < p.column + length; ++c) {
        EXPECT_EQ(s.Attr(p.row, c), attr) << "column " << c;
      }
      continue;
    }
    // In graphics a string is its cells in its two colours, the ink showing where it has any.
    const int x1 = 8 * (p.column - 1), y1 = 14 * (p.row - 1);
    const std::set<int> found = s.Colours(x1, y1, x1 + 8 * length - 1, y1 + 13);
    const std::set<int> pair = {p.fg, p.bg};
    EXPECT_TRUE(std::includes(pair.begin(), pair.end(), found.begin(), found.end()))
        << "colours other than " << p.fg << " on " << p.bg;
    if (p.text.find_first_not_of(' ') != std::string::npos) {
      EXPECT_TRUE(found.count(p.fg));
    }
  }
  for (int row = first_row; row <= 23; ++row) {
    // Inside the border in text, inside the blue field in graphics.
    // In graphics the title panel stands on rows 6 to 8 from x 150 at the widest: rows 7 and 8
    // are checked to its left only.
    const int last_column = !graphics ? 79 : row <= 8 && page.state != 1 ? 18 : 78;
    for (int c = graphics ? 3 : 2; c <= last_column; ++c) {
      if (covered[row][c]) continue;
      if (graphics) {
        EXPECT_EQ(s.Colours(8 * (c - 1), 14 * (row - 1), 8 * c - 1, 14 * row - 1), std::set<int>{1})
            << "row " << row << " column " << c;
      } else {
        EXPECT_EQ(s.Text(row, c, 1), " ") << "row " << row << " column " << c;
      }
    }
  }
}

TEST(ScenarioReadingPages, EveryPageLandsOnItsLayoutAndLeadsBack) {
  for (int profile : {0, -1, 1}) {
    for (const Page& page : Pages()) {
      SCOPED_TRACE(page.name + " in profile " + std::to_string(profile));
      const std::vector<std::string> open = OpenPage(page);
      Session first;
      first.Run(open, profile);
      EXPECT_EQ(first.State(), page.state);
      if (profile <= 0 && !page.title.empty()) {
        EXPECT_EQ(first.Text(6, page.title_column, static_cast<int>(page.title.size())),
                  page.title);
        EXPECT_EQ(first.Attr(6, page.title_column), 0x0F);
      }
      ExpectScreen(first, page, profile, 1);

      std::vector<std::string> shown = open;
      if (page.screens == 2) {
        if (profile <= 0 && page.state != 1) {
          // The page waits with its prompt on the footer row.
          const std::string prompt = page.state == 30 ? "Press any key or Click to Continue"
                                                      : "Press Any Key or CLICK to Continue";
          EXPECT_EQ(first.Text(24, 4, static_cast<int>(prompt.size())), prompt);
          EXPECT_EQ(first.Attr(24, 4), profile == 0 ? 0x17 : 0x70);
        }
        shown.push_back("SPACE");
        Session second;
        second.Run(shown, profile);
        EXPECT_EQ(second.State(), page.state);
        ExpectScreen(second, page, profile, 2);
        if (profile <= 0 && !page.title.empty()) {
          EXPECT_EQ(second.Text(6, page.title_column, static_cast<int>(page.title.size())),
                    page.title);
        }
      }
      if (page.state != 1) {
        Session end;
        end.Run(shown, profile);
        if (profile <= 0) {
          EXPECT_EQ(end.Text(24, 4, 23), "Press Any Key or CLICK ");
          EXPECT_EQ(end.Attr(24, 4), profile == 0 ? 0x17 : 0x70);
        } else {
          EXPECT_EQ(end.Colours(24, 322, 31, 335), (std::set<int>{1, 7}));
        }
      }
      // A key at the last wait goes back to the parent menu, ESC to the main menu.
      Session back;
      back.Run(Join({shown, {"type:x"}}), profile);
      EXPECT_EQ(back.State(), page.parent);
      if (profile <= 0 && page.parent != 1) {
        EXPECT_EQ(back.Attr(10, 40), 0x70) << "the menu is entered afresh";
      }
      Session esc;
      esc.Run(Join({shown, {"ESC"}}), profile);
      EXPECT_EQ(esc.State(), 1);
      if (profile <= 0) {
        EXPECT_EQ(esc.Text(10, 29, 16), " 10 COMMANDMENTS");
      }
    }
  }
}

TEST(ScenarioReadingPages, KeysInsideAPageDoNotLeaveIt) {
  // ESC at an in-page break only turns the page; Q is consumed by the wait.
  const std::vector<std::string> famous = Join({{"ENTER"}, Pick(9), Pick(3)});
  for (const char* key : {"ESC", "type:Q", "ENTER"}) {
    SCOPED_TRACE(key);
    Session s;
    s.Run(Join({famous, {key}}));
    EXPECT_EQ(s.State(), 39);
    EXPECT_EQ(s.Text(24, 4, 23), "Press Any Key or CLICK ") << "the page's last wait";
  }
  // The first screen of the food page ends at the shell's wait, where ESC leaves for the main
  // menu; the commandments leave on ESC at their first wait without the second screen.
  Session food;
  food.Run(Join({{"ENTER"}, Pick(7), Pick(4), {"ESC"}}));
  EXPECT_EQ(food.State(), 1);
  Session ten;
  ten.Run({"ENTER", "ENTER", "ESC"});
  EXPECT_EQ(ten.State(), 1);
  EXPECT_EQ(ten.Text(10, 29, 16), " 10 COMMANDMENTS");
  EXPECT_EQ(ten.Attr(10, 29), 0x70);
}

TEST(ScenarioReadingPages, AClickOfEitherButtonTurnsAndEndsAPage) {
  const std::vector<std::string> trivia = {"ENTER", "cell:left:18,35", "cell:right:18,35",
                                           "cell:left:14,35", "cell:right:14,35"};
  Session open;
  open.Run(trivia, 0, true);
  ASSERT_EQ(open.State(), 41);
  // Moving the mouse does not end a wait.
  Session moved;
  moved.Run(Join({trivia, {"move:100,100", "move:300,150"}}), 0, true);
  EXPECT_EQ(moved.Text(24, 4, 34), "Press Any Key or CLICK to Continue");
  Session turned;
  turned.Run(Join({trivia, {"cell:right:5,5"}}), 0, true);
  EXPECT_EQ(turned.Text(24, 4, 23), "Press Any Key or CLICK ");
  ExpectScreen(turned, Pages()[12], 0, 2);
  Session back;
  back.Run(Join({trivia, {"cell:right:5,5", "cell:left:5,5"}}), 0, true);
  EXPECT_EQ(back.State(), 36);
  EXPECT_FALSE(back.program->kit.menu.PointerHighlight()) << "the menu waits for a new left press";
  EXPECT_TRUE(back.rig->machine.Mouse().Visible()) << "the pointer is shown again";
}

}  // namespace
}  // namespace veldo::testing
