// SPDX-License-Identifier: GPL-3.0-or-later
// The breed page through the whole program: reached from the group lists and from the advisor's
// results, its record values in every layout, Next and Previous, the command bar by letter and
// by click, and the picture page of the VGA profile with its fallback when pictures are missing.
// The record files and pictures are fixtures written here, not the shipped ones.

#include "catalogue/breed_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "advisor/advisor.h"
#include "support/harness.h"
#include "support/pcx_fixture.h"

namespace veldo::testing {
namespace {

// Where the first line of each record's value stands in the 25-row layouts and in the picture
// layout.
struct Place {
  int column, row, picture_row;
};
const Place kValues[9] = {{48, 5, 5},   {48, 7, 8},   {49, 9, 11},  {59, 11, 14}, {21, 13, 18},
                          {18, 15, 20}, {14, 17, 22}, {23, 19, 24}, {17, 21, 26}};

std::string ValueLine(int breed, int record, int line) {
  return "B" + std::to_string(breed) + " R" + std::to_string(record) + (line == 1 ? " A" : " B");
}
// Nine records of two quoted lines, one record a line.
std::string RecordFile(int breed) {
  std::string out;
  for (int r = 1; r <= 9; ++r) {
    out += "\"" + ValueLine(breed, r, 1) + "\",\"" + ValueLine(breed, r, 2) + "\"\r\n";
  }
  return out;
}
void WriteRecords(const ScratchDir& dir) {
  for (int b = 1; b <= 49; ++b) dir.Write(std::to_string(b) + "BR.DAT", RecordFile(b));
}

// Start-up prompt, the breeds menu, a group, a breed of it.
std::vector<std::string> ToBreed(int group, int item) {
  return Join({{"ENTER"}, Pick(3), Pick(group), Pick(item)});
}

std::string Trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
// The text of a record's line on a text screen (up to the next blank run).
std::string ShownValue(const Session& s, int record, int line) {
  const Place& p = kValues[record - 1];
  return Trim(s.Text(p.row + line - 1, p.column, 20));
}
std::string ShownTitle(const Session& s) {
  std::string t = Trim(s.Text(8, 4, 33));
  return t.erase(0, std::min(t.size(), t.find_first_not_of(' ')));
}
int ShownBreed(const Session& s) {
  return s.program->breed_page.breed;
}

// Every record in its place, the second lines too (SIZE keeps one line for breeds 12 to 16).
void ExpectRecordsOf(const Session& s, int breed) {
  SCOPED_TRACE("breed " + std::to_string(breed));
  EXPECT_EQ(ShownBreed(s), breed);
  EXPECT_EQ(ShownTitle(s), ShippedBreedNames()[static_cast<std::size_t>(breed)]);
  for (int r = 1; r <= 9; ++r) {
    EXPECT_EQ(ShownValue(s, r, 1), ValueLine(breed, r, 1));
    const bool one_line = r == 1 && breed >= 12 && breed <= 16;
    EXPECT_EQ(ShownValue(s, r, 2), one_line ? "" : ValueLine(breed, r, 2));
  }
}

TEST(ScenarioBreedPage, GroupListsOpenTheirBreedsAndKeepTheirState) {
  struct Case {
    int group, item, breed;
  };
  for (const Case c : {Case{2, 2, 7}, Case{2, 7, 12}, Case{3, 1, 17}, Case{7, 9, 49}}) {
    Session s;
    WriteRecords(s.dir);
    s.Run(ToBreed(c.group, c.item));
    EXPECT_EQ(s.State(), c.group + 2);
    ExpectRecordsOf(s, c.breed);
    EXPECT_EQ(s.Text(5, 42, 5), "SIZE:");
    EXPECT_EQ(s.Text(21, 4, 11), "BEST MATCH:");
    EXPECT_EQ(s.Text(24, 4, 68),
              " Next       Previous      Breeds      Main      Selection      Quit ");
  }
}

TEST(ScenarioBreedPage, NextAndPreviousWalkAllBreedsAndWrap) {
  Session wrap;
  WriteRecords(wrap.dir);
  wrap.Run(Join({ToBreed(7, 9), {"type:N"}}));
  ExpectRecordsOf(wrap, 1);
  Session back;
  WriteRecords(back.dir);
  back.Run(Join({ToBreed(1, 1), {"type:P"}}));
  ExpectRecordsOf(back, 49);
  EXPECT_EQ(back.State(), 3);
  // From breed 11 (working dogs, item 6) on through 17: SIZE has one line for 12 to 16 only.
  for (int b = 11; b <= 17; ++b) {
    Session step;
    WriteRecords(step.dir);
    step.Run(Join({ToBreed(2, 6), Times(b - 11, "type:n")}));
    ExpectRecordsOf(step, b);
  }
}

// The results of the size question alone; Next and Previous visit these breeds only.
std::vector<int> SmallBreeds() {
  breeds::BreedTable table;
  table.Build();
  advisor::AnswerSet answers;
  const auto small = advisor::ChoiceOfItem(2);
  answers.Set(small->question, small->value);
  breeds::Matches m;
  advisor::RunMatching(table, answers, m);
  return std::vector<int>(m.list.begin() + 1, m.list.begin() + 1 + m.count);
}

TEST(ScenarioBreedPage, FromTheResultsOnlyMatchingBreeds) {
  const std::vector<int> small = SmallBreeds();
  ASSERT_GE(small.size(), 4u);
  // Start-up, main menu item 2, the introduction, Small, End: the results; the third name.
  const std::vector<std::string> third = {"ENTER", "DOWN", "ENTER", "ENTER", "ENTER",
                                          "END",   "DOWN", "DOWN",  "ENTER"};
  struct Case {
    std::vector<std::string> keys;
    int breed;
  };
  for (const Case& c : std::vector<Case>{{{}, small[2]},
                                         {{"type:N"}, small[3]},
                                         {{"type:P", "type:P"}, small[0]},
                                         {{"type:P", "type:P", "type:P"}, small.back()},
                                         {{"type:P", "type:P", "type:P", "type:N"}, small[0]}}) {
    Session s;
    WriteRecords(s.dir);
    s.Run(Join({third, c.keys}));
    EXPECT_EQ(s.State(), 11);
    ExpectRecordsOf(s, c.breed);
    EXPECT_TRUE(s.program->matches.from_results);
  }
  // The breeds menu ends the results' walk: a page opened from a group list walks all breeds.
  Session again;
  WriteRecords(again.dir);
  again.Run(Join({third, {"type:B"}, Pick(1), Pick(1), {"type:N"}}));
  EXPECT_FALSE(again.program->matches.from_results);
  ExpectRecordsOf(again, 2);
}

// With matches for breeds 11, 22 and 31 only, the walk goes round those three.
TEST(BreedPageWalk, SkipsBreedsThatDidNotMatch) {
  ScratchDir dir;
  WriteRecords(dir);
  struct Case {
    int start;
    const char* key;
    int breed;
  };
  for (const Case c : {Case{31, "type:n", 11}, Case{11, "type:p", 31}, Case{11, "type:N", 22},
                       Case{22, "type:P", 11}}) {
    Rig rig(dir.Path(), Steps({c.key}));
    screens::Kit kit(rig.machine);
    breeds::BreedNames names;
    breeds::Matches matches;
    for (int b : {11, 22, 31}) matches.flags[static_cast<std::size_t>(b)] = 1;
    matches.from_results = true;
    catalogue::BreedPage page(kit.context, kit.chrome, names, matches);
    EXPECT_THROW(page.ShowBreedPage(c.start), pc::PowerOff);
    EXPECT_EQ(page.breed, c.breed);
    std::string size;
    for (int col = 48; col < 48 + 8; ++col) {
      size += static_cast<char>(rig.machine.ActiveText().Read(((5 - 1) * 80 + col - 1) * 2));
    }
    EXPECT_EQ(Trim(size), ValueLine(c.breed, 1, 1));
  }
  // No breed matched at all: Next stays on the page's breed instead of searching for ever.
  Rig rig(dir.Path(), Steps({"type:N"}));
  screens::Kit kit(rig.machine);
  breeds::BreedNames names;
  breeds::Matches none;
  none.from_results = true;
  catalogue::BreedPage page(kit.context, kit.chrome, names, none);
  EXPECT_THROW(page.ShowBreedPage(5), pc::PowerOff);
  EXPECT_EQ(page.breed, 5);
}

// What a command did, seen from where the program stands afterwards.
struct Outcome {
  int breed;  // the page's breed; 0 when the page was left
  int state;
  bool quit;
};
Outcome OutcomeOf(const Session& s) {
  const bool on_page = s.State() == 4 && !s.quit && s.Text(24, 4, 5) == " Next";
  return {on_page ? ShownBreed(s) : 0, s.State(), s.quit};
}

// Lower-case letters act as upper-case ones; clicks act on their ranges of columns only (at
// column 8, between Next and Previous, nothing happens). Breed 7 is on display.
TEST(ScenarioBreedPage, LettersAndClickRanges) {
  const Outcome stay{7, 4, false}, next{8, 4, false}, previous{6, 4, false};
  const Outcome breeds{0, 2, false}, main_menu{0, 1, false}, selection{0, 10, false};
  const Outcome quit{0, 4, true};
  struct Case {
    std::string step;
    Outcome outcome;
  };
  const std::vector<Case> keys = {
      {"type:n", next},      {"type:p", previous}, {"type:b", breeds}, {"type:m", main_menu},
      {"type:s", selection}, {"type:q", quit},     {"type:x", stay},   {"DOWN", stay},
      {"UP", stay},          {"ENTER", stay},      {"ESC", stay},
  };
  for (const Case& c : keys) {
    SCOPED_TRACE(c.step);
    Session s;
    WriteRecords(s.dir);
    s.Run(Join({ToBreed(2, 2), {c.step}}));
    const Outcome o = OutcomeOf(s);
    EXPECT_EQ(o.breed, c.outcome.breed);
    EXPECT_EQ(o.state, c.outcome.state);
    EXPECT_EQ(o.quit, c.outcome.quit);
  }
  // With the mouse: the menus by clicks on their rows, then a click on the command bar.
  const std::vector<std::string> text_mouse = {
      "ENTER",           "cell:left:12,40",  "cell:right:12,40",
      "cell:left:11,40", "cell:right:11,40", "cell:left:11,40",
      "cell:right:11,40"};
  const std::vector<Case> columns = {
      {"3", stay},       {"4", next},       {"7", next},       {"8", stay},       {"14", stay},
      {"15", previous},  {"22", previous},  {"23", stay},      {"28", stay},      {"29", breeds},
      {"34", breeds},    {"35", stay},      {"41", main_menu}, {"44", main_menu}, {"45", stay},
      {"51", selection}, {"59", selection}, {"60", stay},      {"66", quit},      {"69", quit},
      {"70", stay},
  };
  for (const Case& c : columns) {
    SCOPED_TRACE("column " + c.step);
    Session s;
    WriteRecords(s.dir);
    s.Run(Join({text_mouse, {"cell:left:24," + c.step}}), 0, true);
    const Outcome o = OutcomeOf(s);
    EXPECT_EQ(o.breed, c.outcome.breed);
    EXPECT_EQ(o.state, c.outcome.state);
    EXPECT_EQ(o.quit, c.outcome.quit);
    // A right click counts as well.
    if (c.step == "4") {
      Session right;
      WriteRecords(right.dir);
      right.Run(Join({text_mouse, {"cell:right:24,4"}}), 0, true);
      EXPECT_EQ(OutcomeOf(right).breed, 8);
    }
  }
  // In graphics the column is the pointer's x divided by 8, plus 1: x 56 to 63 is column 8.
  const std::vector<std::string> pixel_mouse = {"ENTER",
                                                "click:left:300,160",
                                                "click:right:300,160",
                                                "click:left:300,146",
                                                "click:right:300,146",
                                                "click:left:300,146",
                                                "click:right:300,146"};
  for (const auto& [x, breed] : std::vector<std::pair<int, int>>{{23, 7},
                                                                 {24, 8},
                                                                 {55, 8},
                                                                 {56, 7},
                                                                 {63, 7},
                                                                 {64, 7},
                                                                 {111, 7},
                                                                 {112, 6},
                                                                 {175, 6},
                                                                 {176, 7}}) {
    SCOPED_TRACE("x " + std::to_string(x));
    Session s;
    WriteRecords(s.dir);
    s.Run(Join({pixel_mouse, {"click:left:" + std::to_string(x) + ",330"}}), 1, true);
    EXPECT_EQ(ShownBreed(s), breed);
    EXPECT_EQ(s.State(), 4);
  }
}

// A record file that is missing or short leaves values empty, never those of the breed before.
TEST(ScenarioBreedPage, MissingAndShortRecordFiles) {
  Session s;
  WriteRecords(s.dir);
  std::filesystem::remove(s.dir.Path() + "/8BR.DAT");
  s.dir.Write("9BR.DAT", "\"NINE SIZE\",\"\"\r\n\"NINE COAT\"\r\n");
  s.Run(Join({ToBreed(2, 2), {"type:N"}}));
  EXPECT_EQ(ShownBreed(s), 8);
  EXPECT_EQ(s.Text(5, 42, 5), "SIZE:");
  for (int r = 1; r <= 9; ++r) {
    EXPECT_EQ(ShownValue(s, r, 1), "");
    EXPECT_EQ(ShownValue(s, r, 2), "");
  }
  Session shorter;
  WriteRecords(shorter.dir);
  shorter.dir.Write("9BR.DAT", "\"NINE SIZE\",\"\"\r\n\"NINE COAT\"\r\n");
  shorter.Run(Join({ToBreed(2, 2), {"type:N", "type:N"}}));
  EXPECT_EQ(ShownBreed(shorter), 9);
  EXPECT_EQ(ShownValue(shorter, 1, 1), "NINE SIZE");
  EXPECT_EQ(ShownValue(shorter, 1, 2), "");
  EXPECT_EQ(ShownValue(shorter, 2, 1), "NINE COAT");
  for (int r = 3; r <= 9; ++r) EXPECT_EQ(ShownValue(shorter, r, 1), "");
  // Every command still works.
  Session leave;
  leave.dir.Write("BRNAMES.DAT", "");
  std::filesystem::remove(leave.dir.Path() + "/7BR.DAT");
  leave.Run(Join({ToBreed(2, 2), {"type:b"}}));
  EXPECT_EQ(leave.State(), 2);
}

// A line longer than the space right of its column ends at column 79: it never runs onto the
// next row or over the border.
TEST(ScenarioBreedPage, OverlongLinesStopBeforeTheBorder) {
  Session s;
  WriteRecords(s.dir);
  s.dir.Write("7BR.DAT",
              "\"" + std::string(60, 'X') + "\",\"\"\r\n\"" + std::string(90, 'Y') + "\",\"\"\r\n");
  s.Run(ToBreed(2, 2));
  EXPECT_EQ(s.Text(5, 48, 33), std::string(32, 'X') + "\xDB");
  EXPECT_EQ(s.Text(6, 1, 60), "\xDB" + std::string(59, ' '));
  EXPECT_EQ(s.Text(7, 48, 33), std::string(32, 'Y') + "\xDB");
  EXPECT_EQ(s.Text(8, 1, 2), "\xDB ");
}

// Text attributes of the page in colour and monochrome.
TEST(ScenarioBreedPage, TextProfilesColours) {
  struct Case {
    int profile;
    int label, value, key, rest, title;
  };
  for (const Case c :
       {Case{0, 0x1E, 0x1F, 0x14, 0x17, 0x4F}, Case{-1, 0x0F, 0x07, 0x70, 0x07, 0x0F}}) {
    SCOPED_TRACE(c.profile);
    Session s;
    WriteRecords(s.dir);
    s.Run(ToBreed(2, 2), c.profile);
    ExpectRecordsOf(s, 7);
    EXPECT_EQ(s.Attr(5, 42), c.label);
    EXPECT_EQ(s.Attr(13, 4), c.label);
    EXPECT_EQ(s.Attr(5, 48), c.value);
    EXPECT_EQ(s.Attr(24, 5), c.key);
    EXPECT_EQ(s.Attr(24, 6), c.rest);
    const std::string name = ShippedBreedNames()[7];
    EXPECT_EQ(s.Attr(8, 4 + (32 - static_cast<int>(name.size())) / 2), c.title);
    EXPECT_EQ(s.Text(7, 3, 1), "\xC9");  // the double-line box around the name
    EXPECT_EQ(s.Text(9, 37, 1), "\xBC");
  }
}

// The colours found in a text cell of the graphics screen (cells 8 pixels wide).
std::set<int> CellColours(const Session& s, int row, int column, int height) {
  const int x = 8 * (column - 1), y = height * (row - 1);
  return s.Colours(x, y, x + 7, y + height - 1);
}

TEST(ScenarioBreedPage, EgaLayout) {
  Session s;
  WriteRecords(s.dir);
  s.Run(ToBreed(2, 2), 1);
  EXPECT_EQ(s.rig->machine.Mode(), pc::ScreenMode::kEga640x350);
  EXPECT_EQ(s.Pixel(5, 5), 11);
  EXPECT_EQ(s.Pixel(20, 20), 1);
  EXPECT_EQ(s.Pixel(300, 113), 4);                               // the title panel
  EXPECT_EQ(CellColours(s, 5, 42, 14), (std::set<int>{1, 14}));  // "S" of SIZE:
  EXPECT_EQ(CellColours(s, 5, 48, 14), (std::set<int>{1, 15}));  // "B" of the value
  EXPECT_EQ(CellColours(s, 24, 5, 14), (std::set<int>{1, 4}));   // "N" of Next
  // The dashed line: eight pixels on, eight off.
  EXPECT_EQ(s.Colours(15, 316, 22, 316), std::set<int>{7});
  EXPECT_EQ(s.Colours(23, 316, 30, 316), std::set<int>{1});
}

// A 240 x 230 picture of four colours in the program's picture format.
std::string FixturePicture(services::PcxPalette* palette_out = nullptr) {
  const auto picture =
      MakePicture(240, 230, [](int x, int y) { return (x / 60 + y / 58) % 4 + 8; });
  services::PcxPalette palette{};
  for (int i = 0; i < 16; ++i) {
    palette[i] = {std::uint8_t(16 * (i % 4)), std::uint8_t(12 * i), std::uint8_t(252 - 8 * i)};
  }
  if (palette_out) *palette_out = palette;
  return PcxFile(picture, palette);
}

TEST(ScenarioBreedPage, VgaPicturePage) {
  Session s;
  WriteRecords(s.dir);
  s.picture_directory = "C:\\PICS";
  std::filesystem::create_directory(s.dir.Path() + "/pics");
  services::PcxPalette palette;
  s.dir.Write("pics/7pic.pcx", FixturePicture(&palette));
  s.Run(ToBreed(2, 2), 2);
  const pc::Machine& m = s.rig->machine;
  ASSERT_EQ(m.Mode(), pc::ScreenMode::kVga640x480);
  EXPECT_EQ(s.program->kit.context.picture_directory, "C:\\PICS");
  EXPECT_EQ(s.program->kit.context.ScreenRows(), 30);
  EXPECT_EQ(s.State(), 4);
  // The picture's own colours, breed 7's style: background 3, bar 12, frame 0.
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(m.Display().Palette(i).r, (palette[i][0] + 2) / 4);
    EXPECT_EQ(m.Display().Palette(i).g, (palette[i][1] + 2) / 4);
    EXPECT_EQ(m.Display().Palette(i).b, (palette[i][2] + 2) / 4);
  }
  EXPECT_EQ(s.Pixel(70, 24), 8);
  EXPECT_EQ(s.Pixel(70 + 239, 24 + 229), (239 / 60 + 229 / 58) % 4 + 8);
  EXPECT_EQ(s.Pixel(65, 19), 0);                                 // the frame band
  EXPECT_EQ(s.Pixel(70 + 239 + 12, 100), 0);                     // its outer right side
  EXPECT_EQ(s.Pixel(70 + 239 + 13, 100), 3);                     // the background beyond it
  EXPECT_EQ(s.Pixel(5, 443), 12);                                // the bar's band
  EXPECT_EQ(s.Pixel(332, 36), 15);                               // the title panel
  EXPECT_EQ(CellColours(s, 5, 42, 16), (std::set<int>{0, 3}));   // label
  EXPECT_EQ(CellColours(s, 5, 48, 16), (std::set<int>{3, 15}));  // value
  EXPECT_EQ(CellColours(s, 29, 5, 16), (std::set<int>{0, 15}));  // "N"
  EXPECT_EQ(CellColours(s, 29, 6, 16), (std::set<int>{0, 3}));   // "e"
  // Leaving the page puts the menus' screen back.
  for (const char* key : {"type:B", "type:M", "type:S"}) {
    SCOPED_TRACE(key);
    Session out;
    out.dir.Write("7PIC.PCX", FixturePicture());
    out.Run(Join({ToBreed(2, 2), {key}}), 2);
    EXPECT_EQ(out.rig->machine.Mode(), pc::ScreenMode::kEga640x350);
    EXPECT_EQ(out.Pixel(5, 5), 11);
    EXPECT_EQ(out.rig->machine.Display().Palette(1), pc::StandardColour(1));
  }
}

// Each breed's own style and palette changes: breed 2 blacks out entries 3 and 5 and sets 4 to
// (1, 0, 0); breed 49 greys 2, 6, 7 and 8; breed 16 moves the frame's left side 2 pixels right
// and pulls its right side 4 pixels in, on background 8 with a white outline on the picture.
TEST(ScenarioBreedPage, BreedStylesAndPaletteChanges) {
  struct Case {
    int group, item, breed;
    std::vector<std::pair<int, pc::Rgb6>> palette;
    std::vector<std::pair<std::pair<int, int>, int>> pixels;
  };
  const pc::Rgb6 black{0, 0, 0}, dark{1, 0, 0}, grey{32, 32, 32};
  const std::vector<Case> cases = {
      {1, 2, 2, {{3, black}, {5, black}, {4, dark}, {6, {63, 63, 63}}}, {{{5, 443}, 11}}},
      {7, 9, 49, {{2, grey}, {6, grey}, {7, grey}, {8, grey}, {1, {63, 63, 63}}}, {{{5, 443}, 9}}},
      {2,
       11,
       16,
       {},
       {{{62, 100}, 0},
        {{61, 100}, 8},
        {{70 + 239 + 8, 100}, 0},
        {{70 + 239 + 9, 100}, 8},
        {{70, 100}, 15},
        {{71, 100}, 15},
        {{72, 100}, 8}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("breed " + std::to_string(c.breed));
    Session s;
    services::PcxPalette white{};
    for (auto& entry : white) entry = {252, 252, 252};
    s.dir.Write(std::to_string(c.breed) + "PIC.PCX",
                PcxFile(MakePicture(240, 230, [](int, int) { return 8; }), white));
    s.Run(ToBreed(c.group, c.item), 2);
    ASSERT_EQ(s.rig->machine.Mode(), pc::ScreenMode::kVga640x480);
    for (const auto& [entry, colour] : c.palette) {
      EXPECT_EQ(s.rig->machine.Display().Palette(entry), colour) << "entry " << entry;
    }
    for (const auto& [xy, colour] : c.pixels) {
      EXPECT_EQ(s.Pixel(xy.first, xy.second), colour) << xy.first << ", " << xy.second;
    }
  }
}

// No picture on C:, A: or B: gives the EGA layout; the directory is B: afterwards, and the next
// page tries the VGA picture again, as B:\8PIC.PCX, which is found in the working directory.
TEST(ScenarioBreedPage, PictureFallbackCascade) {
  Session s;
  WriteRecords(s.dir);
  s.picture_directory = "C:\\PICS";
  s.Run(ToBreed(2, 2), 2);
  const screens::Context& c = s.program->kit.context;
  EXPECT_EQ(s.rig->machine.Mode(), pc::ScreenMode::kEga640x350);
  EXPECT_EQ(c.picture_directory, "B:");
  EXPECT_EQ(c.profile, 1);
  EXPECT_EQ(c.ScreenRows(), 25);
  EXPECT_TRUE(s.program->breed_page.picture_fallback);
  EXPECT_EQ(s.Pixel(300, 113), 4);
  EXPECT_EQ(CellColours(s, 24, 5, 14), (std::set<int>{1, 4}));

  Session again;
  WriteRecords(again.dir);
  again.picture_directory = "C:\\PICS";
  again.dir.Write("8PIC.PCX", FixturePicture());
  again.Run(Join({ToBreed(2, 2), {"type:N"}}), 2);
  EXPECT_EQ(again.rig->machine.Mode(), pc::ScreenMode::kVga640x480);
  EXPECT_EQ(again.program->kit.context.profile, 2);
  EXPECT_EQ(again.program->kit.context.picture_directory, "B:");
  EXPECT_FALSE(again.program->breed_page.picture_fallback);

  // C:\PICS missing, the picture beside the program: A:\7PIC.PCX is found, and A: stays.
  Session a;
  WriteRecords(a.dir);
  a.picture_directory = "C:\\PICS";
  a.dir.Write("7PIC.PCX", FixturePicture());
  a.Run(ToBreed(2, 2), 2);
  EXPECT_EQ(a.rig->machine.Mode(), pc::ScreenMode::kVga640x480);
  EXPECT_EQ(a.program->kit.context.picture_directory, "A:");

  // A VGA page, then one without a picture: the screen goes back to 640 x 350 first.
  Session back;
  WriteRecords(back.dir);
  back.dir.Write("7PIC.PCX", FixturePicture());
  back.Run(Join({ToBreed(2, 2), {"type:N"}}), 2);
  EXPECT_EQ(back.rig->machine.Mode(), pc::ScreenMode::kEga640x350);
  EXPECT_EQ(back.Pixel(5, 5), 11);
  EXPECT_EQ(back.rig->machine.Display().Palette(11), pc::StandardColour(11));
}

// A picture whose extent is too large for the page is cut at its frame; the frame stays on the
// screen and the command bar below it.
TEST(ScenarioBreedPage, OversizedPictureStaysInsideItsFrame) {
  Session s;
  WriteRecords(s.dir);
  const auto big = MakePicture(640, 480, [](int, int) { return 9; });
  s.dir.Write("7PIC.PCX", PcxHeaderBytes(1999, 1999, 4, 80) + EncodeRuns(PlaneLines(big)));
  s.Run(ToBreed(2, 2), 2);
  ASSERT_EQ(s.rig->machine.Mode(), pc::ScreenMode::kVga640x480);
  EXPECT_EQ(s.Pixel(639, 200), 0);                                 // the frame's outer right side
  EXPECT_EQ(s.Pixel(300, 441), 0);                                 // its outer bottom
  EXPECT_EQ(s.Pixel(5, 443), 12);                                  // the bar
  EXPECT_EQ(s.Pixel(75, 30), 9);                                   // the picture inside
  EXPECT_EQ(s.Colours(0, 0, 639, 13), (std::set<int>{3, 0, 15}));  // above: background, title
  // A negative extent gives an empty frame around the corner.
  Session neg;
  WriteRecords(neg.dir);
  neg.dir.Write("7PIC.PCX", PcxHeaderBytes(-50, -50, 4, 80) + EncodeRuns(PlaneLines(big)));
  neg.Run(ToBreed(2, 2), 2);
  ASSERT_EQ(neg.rig->machine.Mode(), pc::ScreenMode::kVga640x480);
  EXPECT_EQ(neg.Pixel(100, 100), 3);
  EXPECT_EQ(neg.Pixel(5, 443), 12);
}

}  // namespace
}  // namespace veldo::testing
