#include "catalogue/breed_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/text_file_loader.h"
#include "support/harness.h"

namespace veldo::catalogue {
namespace {

using testing::QuotedLines;
using testing::Rig;
using testing::ScratchDir;

// The breed names loaded from a directory, with the shell they fill the lists of.
struct Names {
  explicit Names(const ScratchDir& dir) : rig(dir.Path()), shell(rig.machine), names(shell) {
    names.LoadBreedNames();
  }
  std::vector<std::string> GroupItems(int state) {
    names.ShowGroupList(state);
    return shell.menu_items;
  }
  Rig rig;
  shell::Shell shell;
  BreedNames names;
};

std::vector<std::string> ShippedNames() {
  ScratchDir dir;
  dir.CopyShippedData();
  Rig rig(dir.Path());
  services::FileServices files(rig.machine);
  std::vector<std::string> lines(51);
  int count = 0;
  content::TextFileLoader::Load(files, "BRNAMES.DAT", lines, count);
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
  for (int b = 1; b <= 48; ++b) EXPECT_EQ(n.names.BreedName(b), lines[b]) << "breed " << b;
  EXPECT_EQ(n.names.BreedName(49), "BICHON FRISE");
  EXPECT_EQ(n.names.BreedName(0), "");
  EXPECT_EQ(n.names.BreedName(50), "");
  EXPECT_EQ(n.names.BreedName(-1), "");
  n.names.CurrentBreedName(49);
  EXPECT_EQ(n.names.current_breed_name, "BICHON FRISE");
}

TEST(BreedNames, GroupListsHoldTheirBreedsPaddedTo21Characters) {
  ScratchDir dir;
  dir.CopyShippedData();
  Names n(dir);
  int covered = 0;
  for (const Group& g : kGroups) {
    SCOPED_TRACE("group state " + std::to_string(g.state));
    const std::vector<std::string> items = n.GroupItems(g.state);
    EXPECT_EQ(n.shell.menu_state, g.state);
    EXPECT_EQ(n.names.FirstBreed(g.state), g.first);
    EXPECT_EQ(n.names.LastBreed(g.state), g.first + g.count - 1);
    for (int k = 1; k <= g.count; ++k) {
      const std::string name(n.names.BreedName(g.first + k - 1));
      EXPECT_EQ(items[k], " " + name + std::string(20 - name.size(), ' ')) << "item " << k;
    }
    EXPECT_EQ(items[g.count + 1], "") << "nothing after the last breed";
    covered += g.count;
  }
  EXPECT_EQ(covered, 49) << "the groups cover every breed once";
  EXPECT_EQ(n.GroupItems(9)[9], " BICHON FRISE" + std::string(8, ' '));
  EXPECT_EQ(n.GroupItems(4)[11], BreedNames::GroupItemText(n.names.BreedName(16)));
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
      EXPECT_EQ(n.names.BreedName(b), want) << "breed " << b;
    }
    // The 49th line of the file is never used: breed 49 is built in.
    EXPECT_EQ(n.names.BreedName(49), "BICHON FRISE");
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
  EXPECT_EQ(BreedNames::GroupItemText(std::string(20, 'X')), " " + std::string(20, 'X'));
  EXPECT_EQ(BreedNames::GroupItemText(std::string(25, 'Y')), " " + std::string(25, 'Y'));
  EXPECT_EQ(BreedNames::GroupItemText(""), std::string(21, ' '));
}

TEST(BreedNames, BreedsMenuClearsTheFromResultsMode) {
  ScratchDir dir;
  dir.CopyShippedData();
  Names n(dir);
  n.shell.from_results = true;
  n.shell.page_number = 3;
  n.names.ShowBreedsMenu();
  EXPECT_FALSE(n.shell.from_results);
  EXPECT_EQ(n.shell.page_number, 1);
  EXPECT_EQ(n.shell.menu_state, 2);
  EXPECT_EQ(n.shell.menu_items[8], "  MIXED BREEDS      ");
  EXPECT_EQ(n.shell.menu_items[9], "");
}

}  // namespace
}  // namespace veldo::catalogue
