// SPDX-License-Identifier: GPL-3.0-or-later
#include "breeds/breed_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/breeds_menu.h"
#include "services/text_file_loader.h"
#include "support/harness.h"

namespace veldo::catalogue {
namespace {

using testing::QuotedLines;
using testing::Rig;
using testing::ScratchDir;

using breeds::BreedNames;

// The breed names loaded from a directory, with the group lists they fill.
struct Names {
  explicit Names(const ScratchDir& dir)
      : rig(dir.Path()), kit(rig.machine), menu(kit.menu, names, matches) {
    names.Load(kit.context.files);
  }
  std::vector<std::string> GroupItems(int state) {
    menu.ShowGroupList(static_cast<screens::ScreenId>(state));
    return kit.menu.Items();
  }
  Rig rig;
  screens::Kit kit;
  BreedNames names;
  breeds::Matches matches;
  BreedsMenu menu;
};

std::vector<std::string> ShippedNames() {
  ScratchDir dir;
  dir.CopyShippedData();
  Rig rig(dir.Path());
  services::FileServices files(rig.machine);
  std::vector<std::string> lines(51);
  int count = 0;
  services::TextFileLoader::Load(files, "BRNAMES.DAT", lines, count);
  return lines;
}

struct Group {
  int state, first, count;
};
constexpr Group kGroups[] = {{3, 1, 5},  {4, 6, 11}, {5, 17, 8}, {6, 25, 5},
                             {7, 30, 5}, {8, 35, 6}, {9, 41, 9}};

TEST(BreedNames, ShippedFileGivesBreeds1To48AndBreed49IsBuiltIn) {
  ScratchDir dir;
  dir.CopyShippedData();
  Names n(dir);
  const std::vector<std::string> lines = ShippedNames();
  for (int b = 1; b <= 48; ++b) EXPECT_EQ(n.names.Name(b), lines[b]) << "breed " << b;
  EXPECT_EQ(n.names.Name(49), "BICHON FRISE");
  EXPECT_EQ(n.names.Name(0), "");
  EXPECT_EQ(n.names.Name(50), "");
  EXPECT_EQ(n.names.Name(-1), "");
}

TEST(BreedNames, GroupListsHoldTheirBreedsPaddedTo21Characters) {
  ScratchDir dir;
  dir.CopyShippedData();
  Names n(dir);
  int covered = 0;
  for (const Group& g : kGroups) {
    SCOPED_TRACE("group state " + std::to_string(g.state));
    const std::vector<std::string> items = n.GroupItems(g.state);
    EXPECT_EQ(screens::Number(n.kit.context.screen), g.state);
    for (int k = 1; k <= g.count; ++k) {
      const std::string name(n.names.Name(g.first + k - 1));
      EXPECT_EQ(items[k], " " + name + std::string(20 - name.size(), ' ')) << "item " << k;
    }
    EXPECT_EQ(items[g.count + 1], "") << "nothing after the last breed";
    covered += g.count;
  }
  EXPECT_EQ(covered, 49) << "the groups cover every breed once";
  EXPECT_EQ(n.GroupItems(9)[9], " BICHON FRISE" + std::string(8, ' '));
}

TEST(BreedNames, ShortMissingOrLongFilesNeverStopTheLists) {
  struct Case {
    std::string name;
    bool write;
    std::vector<std::string> lines;
  };
  std::vector<std::string> fifty;
  for (int i = 1; i <= 50; ++i) fifty.push_back("DOG " + std::to_string(i));
  for (const Case& c : {Case{"missing", false, {}}, Case{"three lines", true, {"A", "B", "C"}},
                        Case{"fifty lines", true, fifty}}) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    if (c.write) dir.Write("BRNAMES.DAT", QuotedLines(c.lines));
    Names n(dir);
    for (int b = 1; b <= 48; ++b) {
      const std::string want = b <= static_cast<int>(c.lines.size()) ? c.lines[b - 1] : "";
      EXPECT_EQ(n.names.Name(b), want) << "breed " << b;
    }
    // The 49th line of the file is never used: breed 49 is built in.
    EXPECT_EQ(n.names.Name(49), "BICHON FRISE");
    // Empty names give items of blanks, still 21 characters wide, still as many.
    const std::vector<std::string> herding = n.GroupItems(3);
    for (int k = 1; k <= 5; ++k) {
      const std::string name = k <= static_cast<int>(c.lines.size()) ? c.lines[k - 1] : "";
      EXPECT_EQ(herding[k], " " + name + std::string(20 - name.size(), ' ')) << "item " << k;
    }
    EXPECT_EQ(n.GroupItems(9)[9], " BICHON FRISE" + std::string(8, ' '));
  }
}

TEST(BreedNames, NamesLongerThanTheListWidthAreKeptWhole) {
  EXPECT_EQ(BreedsMenu::GroupItemText(std::string(20, 'X')), " " + std::string(20, 'X'));
  EXPECT_EQ(BreedsMenu::GroupItemText(std::string(25, 'Y')), " " + std::string(25, 'Y'));
  EXPECT_EQ(BreedsMenu::GroupItemText(""), std::string(21, ' '));
}

}  // namespace
}  // namespace veldo::catalogue
