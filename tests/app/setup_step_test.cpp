// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/setup_step.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/disk/directory_disk.h"
#include "support/harness.h"
#include "support/planted_links.h"

namespace veldo::app {
namespace {

using veldo::testing::ScratchDir;

DisplayFacts ColourTerminal(bool display) {
  DisplayFacts f;
  f.terminal = true;
  f.dumb_terminal = false;
  f.columns = 100;
  f.rows = 30;
  f.colours = 256;
  f.graphical_display = display;
  return f;
}

std::vector<int> Offered(const DisplayFacts& facts) {
  std::vector<int> offered;
  for (const ProfileChoice& c : ProfileChoices(facts)) {
    if (c.reason.empty()) offered.push_back(c.profile);
  }
  return offered;
}

TEST(SetupStep, OffersOnlyWhatWorksHere) {
  DisplayFacts small = ColourTerminal(false);
  small.columns = 79;
  DisplayFacts one_row_short = ColourTerminal(false);
  one_row_short.columns = 80;
  one_row_short.rows = 24;
  DisplayFacts two_rows_short = one_row_short;
  two_rows_short.rows = 23;
  DisplayFacts grey = ColourTerminal(true);
  grey.colours = 2;
  DisplayFacts dumb = ColourTerminal(true);
  dumb.dumb_terminal = true;
  DisplayFacts none;
  DisplayFacts no_module = ColourTerminal(true);
  no_module.window_installed = false;
  struct Case {
    const char* what;
    DisplayFacts facts;
    std::vector<int> offered;
    int suggested;
  };
  const Case cases[] = {
      {"terminal and display", ColourTerminal(true), {-1, 0, 1, 2}, 0},
      {"terminal only", ColourTerminal(false), {-1, 0}, 0},
      {"terminal too small", small, {}, 0},
      {"80 x 24 leaves out only the border", one_row_short, {-1, 0}, 0},
      {"80 x 23", two_rows_short, {}, 0},
      {"no colours", grey, {-1, 1, 2}, 2},
      {"dumb terminal", dumb, {1, 2}, 2},
      {"nothing at all", none, {}, 0},
      {"no window module", no_module, {-1, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Offered(c.facts), c.offered);
    EXPECT_EQ(SuggestedProfile(c.facts), c.suggested);
  }
  EXPECT_EQ(ProfileChoices(no_module)[3].reason, "needs the package veldo-window");
}

TEST(SetupStep, AsksOnceAndTakesTheAnswer) {
  struct Case {
    const char* what;
    DisplayFacts facts;
    std::optional<int> current;
    std::string input;
    std::optional<int> chosen;
  };
  const Case cases[] = {
      {"a number", ColourTerminal(true), 0, "4\n", 2},
      {"blanks around it", ColourTerminal(true), 0, "  1 \r\n", -1},
      {"ENTER keeps the current choice", ColourTerminal(true), 1, "\n", 1},
      {"ENTER takes the suggestion", ColourTerminal(false), std::nullopt, "\n", 0},
      {"Q leaves", ColourTerminal(true), 0, "q\n", std::nullopt},
      {"end of input leaves", ColourTerminal(true), 0, "", std::nullopt},
      {"a wrong answer is asked again", ColourTerminal(false), 0, "3\nx\n1\n", -1},
      {"numbers follow what is offered",
       [] {
         DisplayFacts f = ColourTerminal(true);
         f.dumb_terminal = true;
         return f;
       }(),
       0, "1\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::istringstream in(c.input);
    std::ostringstream out;
    EXPECT_EQ(AskProfile(in, out, c.facts, "/home/u/veldo", c.current), c.chosen);
    EXPECT_NE(out.str().find("/home/u/veldo/SETUP.DAT"), std::string::npos);
    for (std::istringstream lines(out.str()); !lines.eof();) {
      std::string line;
      std::getline(lines, line);
      // The answer's own line end comes from the terminal's echo.
      if (const auto prompt = line.find("): "); prompt != std::string::npos) {
        line.resize(prompt + 3);
      }
      EXPECT_LE(line.size(), 80u) << "fits an 80-column terminal: " << line;
    }
  }
  std::istringstream in("3\n1\n");
  std::ostringstream out;
  AskProfile(in, out, ColourTerminal(false), "/d", 0);
  EXPECT_NE(out.str().find("\"3\" is not one of the numbers shown"), std::string::npos);
  EXPECT_NE(out.str().find("colour text, in this terminal   (the current choice)"),
            std::string::npos);
  EXPECT_NE(out.str().find("needs a graphical display"), std::string::npos) << out.str();
}

TEST(SetupStep, WritesTheWholeFileAndKeepsThePictureDirectory) {
  ScratchDir dir;
  dir.Write("SETUP.DAT", "3,\"D:\\PICS\",0\r\n");
  std::istringstream in;
  std::ostringstream out;
  const SetupRecord base{3, "D:\\PICS", 0};
  EXPECT_EQ(RunSetupCommand(dir.Path(), base, 0, 2, DisplayFacts{}, in, out), 0) << out.str();
  host::DirectoryDisk disk(dir.Path());
  const auto read = ReadSetup(disk);
  ASSERT_TRUE(read) << read.Error();
  EXPECT_EQ(read->reserved, 3);
  EXPECT_EQ(read->picture_directory, "D:\\PICS");
  EXPECT_EQ(read->display_profile, 2);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                          std::filesystem::directory_iterator()),
            1)
      << "no temporary file is left beside it";

  // Asking needs a terminal; leaving without a choice writes nothing.
  EXPECT_EQ(RunSetupCommand(dir.Path(), base, 2, std::nullopt, DisplayFacts{}, in, out), 2);
  std::istringstream quit("q\n");
  EXPECT_EQ(RunSetupCommand(dir.Path(), base, 2, std::nullopt, ColourTerminal(false), quit, out),
            1);
  EXPECT_EQ(ReadSetup(disk)->display_profile, 2);

  // A directory that cannot take the file: the reason, and nothing written.
  std::ostringstream failed;
  EXPECT_EQ(RunSetupCommand(dir.Path() + "/missing", base, 0, 1, DisplayFacts{}, in, failed), 2);
  EXPECT_NE(failed.str().find(dir.Path() + "/missing/SETUP.DAT"), std::string::npos);
}

TEST(SetupStep, WritingNeverGoesThroughALinkAndKeepsTheFilesPermissions) {
  using Kind = testing::PlantedLinks::Kind;
  for (const Kind kind : {Kind::kHard, Kind::kSymbolic}) {
    SCOPED_TRACE(kind == Kind::kHard ? "hard links" : "symbolic links");
    ScratchDir dir;
    dir.Write("SETUP.DAT", "0,\"C:\",0\r\n");
    ::chmod((dir.Path() + "/SETUP.DAT").c_str(), 0600);
    const testing::PlantedLinks links(dir.Path(), "SETUP.DAT", kind);
    ASSERT_TRUE(WriteSetup(dir.Path(), SetupRecord{0, "C:", 2}));
    EXPECT_EQ(links.Faults(), std::vector<std::string>{});
    std::ifstream in(dir.Path() + "/SETUP.DAT", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "0,\"C:\",2\r\n");
    struct stat st {};
    ASSERT_EQ(::lstat((dir.Path() + "/SETUP.DAT").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
}

}  // namespace
}  // namespace veldo::app
