// SPDX-License-Identifier: GPL-3.0-or-later
// The health item pages show a fixed range of lines of one MED file in a panel (graphics) or a
// framed box (text) whose size and place depend on the list and the item; the names list shows
// NAMES.DAT in twelve slots. These checks read the shipped files as the program does and put
// every line where its page writes it, in both layouts, so a line that would run past a frame,
// into the OK button or below its box, or an item range that slipped by a line, fails here
// rather than on somebody's screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "services/field_reader.h"
#include "services/text_file_loader.h"

namespace veldo::health {
namespace {

std::vector<std::uint8_t> ReadData(const std::string& name) {
  std::ifstream in(std::string(VELDO_DATA_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines of a data file as the loader hands them out (element 0 unused), with room for far
// more lines than any page reads so that extra lines show. The same file read item by item
// with the field reader must give the same strings: then every line is one plainly quoted
// item, with no quote or stray framing inside it.
std::vector<std::string> LoadLines(const std::string& name) {
  const std::vector<std::uint8_t> image = ReadData(name);
  std::vector<std::string> lines(1001);
  int count = 0;
  services::TextFileLoader::Split(image, lines, count);
  lines.resize(count + 1);

  services::FieldReader reader(image);
  std::vector<std::string> items(1);
  while (auto item = reader.Next()) items.push_back(*item);
  EXPECT_EQ(items, lines) << name << ": the field reader and the loader disagree";
  return lines;
}

// ---- The item pages ------------------------------------------------------------------------

struct Range {
  int item;
  int first;
  int last;
  int subheading;  // the line of the range drawn in the label colours, 0 for none
};

struct Topic {
  int state;
  std::string file;
  int lines_shown;
  std::vector<Range> ranges;
};

std::vector<Topic> Topics() {
  return {
      {15,
       "MED15.DAT",
       5,
       {{1, 1, 4, 0}, {2, 5, 8, 0}, {3, 9, 12, 0}, {4, 13, 16, 0}, {5, 17, 20, 0}, {6, 21, 25, 0}}},
      {17,
       "MED17.DAT",
       7,
       {{1, 1, 6, 0},
        {2, 7, 11, 0},
        {3, 12, 17, 0},
        {4, 18, 20, 0},
        {5, 21, 27, 0},
        {6, 28, 30, 0},
        {7, 31, 34, 0},
        {8, 35, 37, 0}}},
      {19,
       "MED19.DAT",
       12,
       {{1, 1, 7, 4},
        {2, 8, 13, 4},
        {3, 14, 20, 4},
        {4, 21, 29, 7},
        {5, 30, 34, 4},
        {6, 35, 39, 4},
        {7, 40, 51, 5}}},
      {20,
       "MED20.DAT",
       12,
       {{2, 1, 7, 0},
        {3, 8, 15, 0},
        {4, 16, 22, 0},
        {5, 23, 31, 0},
        {6, 32, 37, 0},
        {8, 38, 44, 6},
        {9, 45, 53, 7},
        {10, 54, 61, 7},
        {11, 62, 68, 4},
        {12, 69, 78, 9}}},
  };
}

// Graphics page, in pixels; its lines are written from a text cell on, one row per line.
struct Panel {
  int x1, x2, y1, y2;
  int column, first_row;
  int ok_x, ok_y;  // the OK button's reference point: it covers ok_x..ok_x+62, ok_y-9..ok_y+9
};

// Text page: the framed box's interior in cells; the OK button "<  OK  >" starts at ok_column.
struct Box {
  int top, bottom, left, right;
  int column, first_row;
  int ok_row, ok_column;
};

struct Geometry {
  int state;
  std::vector<int> items;
  Panel panel;
  Box box;
};

std::vector<Geometry> Geometries() {
  // The body check's panel for items 1 to 3 is shorter without a mouse (bottom 260, not 276);
  // the shorter one is checked.
  return {
      {15, {1, 2, 3}, {320, 580, 186, 260, 43, 15, 500, 258}, {17, 21, 25, 55, 27, 17, 21, 45}},
      {15, {4}, {40, 306, 144, 240, 8, 12, 220, 222}, {17, 21, 23, 57, 25, 17, 21, 48}},
      {15, {5}, {55, 415, 242, 320, 10, 19, 337, 304}, {17, 21, 17, 63, 19, 17, 21, 53}},
      {15, {6}, {55, 580, 218, 304, 10, 17, 500, 289}, {17, 21, 7, 73, 9, 17, 21, 63}},
      {17, {1, 2, 3, 4}, {35, 600, 182, 304, 8, 15, 500, 286}, {15, 21, 6, 74, 8, 15, 21, 64}},
      {17, {5, 6, 7, 8}, {35, 600, 45, 169, 8, 5, 500, 150}, {5, 11, 6, 74, 8, 5, 11, 64}},
      {19, {1, 2, 3}, {35, 600, 170, 298, 8, 14, 500, 281}, {15, 21, 6, 74, 8, 15, 21, 64}},
      {19, {4, 5, 6}, {35, 600, 16, 159, 8, 3, 500, 140}, {2, 10, 6, 74, 8, 2, 10, 64}},
      {19, {7}, {35, 600, 16, 201, 8, 3, 500, 183}, {2, 13, 6, 74, 8, 2, 13, 64}},
      {20, {2}, {35, 600, 184, 302, 8, 15, 500, 285}, {15, 21, 6, 74, 8, 15, 21, 64}},
      {20, {3}, {35, 600, 170, 304, 8, 14, 500, 289}, {14, 21, 6, 74, 8, 14, 21, 64}},
      {20, {4}, {35, 600, 184, 304, 8, 15, 500, 289}, {15, 21, 6, 74, 8, 15, 21, 64}},
      {20, {5, 6, 8, 9, 10, 11}, {35, 600, 16, 169, 8, 3, 500, 152}, {2, 11, 6, 74, 8, 2, 11, 64}},
      {20, {12}, {35, 600, 16, 185, 8, 3, 500, 166}, {2, 12, 6, 74, 8, 2, 12, 64}},
  };
}

const Geometry& GeometryOf(int state, int item) {
  static const std::vector<Geometry> geometries = Geometries();
  for (const Geometry& g : geometries) {
    if (g.state == state && std::count(g.items.begin(), g.items.end(), item)) return g;
  }
  ADD_FAILURE() << "no page geometry for state " << state << " item " << item;
  return geometries.front();
}

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 14;
// A raised panel draws outlines on the first, second and fourth pixel in from each edge.
constexpr int kPanelFrame = 4;

int PixelTop(int row) {
  return kCellHeight * (row - 1);
}
int PixelBottom(int row) {
  return kCellHeight * row - 1;
}

bool PanelHoldsRow(const Panel& p, int row) {
  return PixelTop(row) >= p.y1 + kPanelFrame && PixelBottom(row) <= p.y2 - kPanelFrame;
}

// How many characters fit on a row of the panel: up to the frame, and short of the OK button
// on the rows the button reaches.
int PanelWidth(const Panel& p, int row) {
  const int left = kCellWidth * (p.column - 1);
  int right = p.x2 - kPanelFrame;
  if (PixelBottom(row) >= p.ok_y - 9 && PixelTop(row) <= p.ok_y + 9) {
    right = std::min(right, p.ok_x - 1);
  }
  return (right - left + 1) / kCellWidth;
}

bool BoxHoldsRow(const Box& b, int row) {
  return row >= b.top && row <= b.bottom;
}

int BoxWidth(const Box& b, int row) {
  const int right = row == b.ok_row ? std::min(b.right, b.ok_column - 1) : b.right;
  return right - b.column + 1;
}

// Line e (from 1) of an item's range: the longest text both layouts have room for.
int LineLimit(int state, int item, int e) {
  const Geometry& g = GeometryOf(state, item);
  return std::min(PanelWidth(g.panel, g.panel.first_row - 1 + e),
                  BoxWidth(g.box, g.box.first_row - 1 + e));
}

TEST(HealthData, TheLimitsMatchTheOnesWorkedOutFromThePages) {
  // Each one is a different reason for a limit, worked out by hand from the page tables.
  struct Case {
    int state, item, line, width;
    const char* why;
  };
  const Case cases[] = {
      {15, 1, 1, 29, "text box 25-55 from column 27"},
      {15, 1, 4, 20, "the panel's row 18 reaches 3 pixels into the OK button at x 500"},
      {15, 4, 1, 30, "panel 40-306 from x 56"},
      {15, 5, 4, 33, "the OK button at x 337 on the panel's row 22"},
      {15, 6, 5, 53, "the OK button at x 500 on the panel's row 21 and at column 63"},
      {17, 1, 1, 67, "text box 6-74 from column 8"},
      {17, 1, 6, 55, "row 20 touches the OK button's top at y 277"},
      {20, 2, 7, 55, "FLEAS: the last line shares row 21 with the OK button"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LineLimit(c.state, c.item, c.line), c.width)
        << "state " << c.state << " item " << c.item << " line " << c.line << ": " << c.why;
  }
}

TEST(HealthData, EveryMedFileHoldsJustTheLinesItsItemsReadInPlainText) {
  for (const Topic& topic : Topics()) {
    SCOPED_TRACE(topic.file);
    const std::vector<std::string> lines = LoadLines(topic.file);
    // The page keeps only the lines up to the last range: any more would never be shown.
    EXPECT_EQ(static_cast<int>(lines.size()) - 1, topic.ranges.back().last);
    for (std::size_t n = 1; n < lines.size(); ++n) {
      for (unsigned char c : lines[n]) {
        // Plain ASCII prints the same on the text screen's code page and in the font.
        EXPECT_TRUE(c >= 32 && c < 127) << "line " << n << " holds byte " << int{c};
      }
    }
  }
}

TEST(HealthData, EveryItemLineFitsItsPageInBothLayouts) {
  for (const Topic& topic : Topics()) {
    const std::vector<std::string> lines = LoadLines(topic.file);
    for (const Range& range : topic.ranges) {
      const int count = range.last - range.first + 1;
      const Geometry& g = GeometryOf(topic.state, range.item);
      SCOPED_TRACE(topic.file + " item " + std::to_string(range.item));
      EXPECT_LE(count, topic.lines_shown) << "the page shows only " << topic.lines_shown;
      EXPECT_GE(kCellWidth * (g.panel.column - 1), g.panel.x1 + kPanelFrame);
      EXPECT_GT(g.box.column, g.box.left);
      for (int e = 1; e <= count; ++e) {
        const int n = range.first - 1 + e;
        ASSERT_LT(n, static_cast<int>(lines.size())) << "the file ends before line " << n;
        const std::string& line = lines[n];
        SCOPED_TRACE("line " + std::to_string(n) + " \"" + line + "\"");
        EXPECT_FALSE(line.empty()) << "every line of a range carries text";
        EXPECT_TRUE(PanelHoldsRow(g.panel, g.panel.first_row - 1 + e)) << "below the panel";
        EXPECT_TRUE(BoxHoldsRow(g.box, g.box.first_row - 1 + e)) << "below the box";
        EXPECT_LE(static_cast<int>(line.size()), LineLimit(topic.state, range.item, e));
      }
    }
  }
}

TEST(HealthData, SubheadingsStandOnTheLinesDrawnInTheLabelColours) {
  // Sub-headings are the only capitalised lines, so a range that slipped by a line shows up
  // as a heading in the item colours or a sentence in the label colours.
  const auto is_heading = [](const std::string& line) {
    return std::any_of(line.begin(), line.end(), [](unsigned char c) { return std::isalpha(c); }) &&
           std::none_of(line.begin(), line.end(), [](unsigned char c) { return std::islower(c); });
  };
  for (const Topic& topic : Topics()) {
    const std::vector<std::string> lines = LoadLines(topic.file);
    for (const Range& range : topic.ranges) {
      for (int n = range.first; n <= range.last && n < static_cast<int>(lines.size()); ++n) {
        const bool subheading = range.subheading != 0 && n == range.first - 1 + range.subheading;
        EXPECT_EQ(is_heading(lines[n]), subheading)
            << topic.file << " item " << range.item << " line " << n << " \"" << lines[n] << "\"";
      }
    }
  }
}

// ---- The names list ------------------------------------------------------------------------

TEST(HealthData, NamesAreSortedUniqueAndEachFillsItsSlot) {
  // The window is redrawn by writing each slot over the last without clearing it, so every
  // name is padded to the slot's 12 characters: a shorter one would leave the tail of the
  // name that stood there before.
  constexpr std::size_t kSlot = 12;
  const std::vector<std::string> lines = LoadLines("NAMES.DAT");
  const int count = static_cast<int>(lines.size()) - 1;
  EXPECT_GE(count, 300);
  EXPECT_LE(count, 400) << "the list holds 400 names";
  std::string previous;
  for (int n = 1; n <= count; ++n) {
    const std::string& slot = lines[n];
    SCOPED_TRACE("name " + std::to_string(n) + " \"" + slot + "\"");
    EXPECT_EQ(slot.size(), kSlot);
    const std::string name = slot.substr(0, slot.find_last_not_of(' ') + 1);
    ASSERT_FALSE(name.empty());
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(name.front())));
    EXPECT_TRUE(std::all_of(name.begin(), name.end(),
                            [](unsigned char c) { return std::isalpha(c) || c == '-'; }));
    std::string key;
    for (unsigned char c : name) key.push_back(static_cast<char>(std::tolower(c)));
    EXPECT_LT(previous, key) << "out of order or a duplicate after \"" << previous << "\"";
    previous = key;
  }
}

}  // namespace
}  // namespace veldo::health
