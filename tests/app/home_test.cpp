// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/home.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/harness.h"
#include "support/planted_links.h"

namespace veldo::app {
namespace {

namespace fs = std::filesystem;
using veldo::testing::ScratchDir;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(UserHome, TakesTheFirstVariableSet) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string home;  // empty: fails
  };
  const Case cases[] = {
      {{{"VELDO_HOME", "/v"}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/v"},
      {{{"VELDO_HOME", ""}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/x/veldo"},
      {{{"XDG_DATA_HOME", "relative"}, {"HOME", "/h"}}, "/h/.local/share/veldo"},
      {{{"HOME", "/h"}}, "/h/.local/share/veldo"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    const auto home = UserHome([&](const char* name) -> const char* {
      const auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    });
    if (c.home.empty()) {
      EXPECT_FALSE(home);
    } else {
      ASSERT_TRUE(home) << home.Error();
      EXPECT_EQ(*home, c.home);
    }
  }
}

TEST(PrepareHome, RefreshesTheShippedFilesAndLeavesTheUsersOwn) {
  ScratchDir data, root;
  data.Write("SETUP.DAT", "0,\"C:\",0\r\n");
  data.Write("BRNAMES.DAT", "new names");
  data.Write("FEED.DAT", "feeding");
  fs::create_directory(data.Path() + "/PICS");
  data.Write("PICS/A.PCX", "picture");
  const std::string home = root.Path() + "/a/b/veldo";

  ASSERT_TRUE(PrepareHome(home, data.Path()));
  EXPECT_EQ(Read(home + "/BRNAMES.DAT"), "new names");
  EXPECT_EQ(Read(home + "/PICS/A.PCX"), "picture");
  EXPECT_FALSE(fs::exists(home + "/SETUP.DAT")) << "the profile is chosen by the user";

  // The user's choice, a saved document and an edited data file; then a newer shipped file.
  std::ofstream(home + "/setup.dat") << "0,\"D:\",2";
  std::ofstream(home + "/REX.GRD") << "a document";
  std::ofstream(home + "/FEED.DAT") << "changed";
  data.Write("BRNAMES.DAT", "newer names, longer");
  ASSERT_TRUE(PrepareHome(home, data.Path()));
  EXPECT_EQ(Read(home + "/setup.dat"), "0,\"D:\",2");
  EXPECT_FALSE(fs::exists(home + "/SETUP.DAT"));
  EXPECT_EQ(Read(home + "/REX.GRD"), "a document");
  EXPECT_EQ(Read(home + "/FEED.DAT"), "feeding");
  EXPECT_EQ(Read(home + "/BRNAMES.DAT"), "newer names, longer");
  for (const auto& entry : fs::directory_iterator(home)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name.find(".new-") == std::string::npos && !name.ends_with(".TMP"))
        << "no temporary file is left: " << entry.path();
  }
}

TEST(PrepareHome, NeverWritesThroughALinkAtATemporaryName) {
  using Kind = testing::PlantedLinks::Kind;
  for (const Kind kind : {Kind::kHard, Kind::kSymbolic}) {
    SCOPED_TRACE(kind == Kind::kHard ? "hard links" : "symbolic links");
    ScratchDir data, home;
    data.Write("FEED.DAT", "feeding");
    const testing::PlantedLinks links(home.Path(), "FEED.DAT", kind);
    ASSERT_TRUE(PrepareHome(home.Path(), data.Path()));
    EXPECT_EQ(links.Faults(), std::vector<std::string>{});
    EXPECT_EQ(Read(home.Path() + "/FEED.DAT"), "feeding");
  }
}

TEST(PrepareHome, FailsWithTheDirectoryNamedWhenItCannotBeMade) {
  ScratchDir root;
  root.Write("file", "x");
  const auto prepared = PrepareHome(root.Path() + "/file/veldo", "");
  ASSERT_FALSE(prepared);
  EXPECT_NE(prepared.Error().find(root.Path() + "/file/veldo"), std::string::npos);
}

TEST(InstalledData, IsFoundBesideTheProgramsDirectoryFirst) {
  ScratchDir prefix, other;
  fs::create_directories(prefix.Path() + "/bin");
  fs::create_directories(prefix.Path() + "/share/veldo");
  EXPECT_EQ(InstalledData(prefix.Path() + "/bin/veldo", other.Path()), "")
      << "a directory without SETUP.DAT is no data directory";
  other.Write("SETUP.DAT", "0,\"C:\",0");
  EXPECT_EQ(InstalledData(prefix.Path() + "/bin/veldo", other.Path()), other.Path());
  prefix.Write("share/veldo/SETUP.DAT", "0,\"C:\",0");
  EXPECT_EQ(InstalledData(prefix.Path() + "/bin/veldo", other.Path()),
            prefix.Path() + "/share/veldo");
}

TEST(ChooseWorkingDirectory, TheCurrentDirectoryWithSetupElseThePreparedHome) {
  ScratchDir here, data, home;
  data.Write("SETUP.DAT", "0,\"C:\",0");
  data.Write("NAMES.DAT", "names");
  const std::string old = fs::current_path().string();
  ASSERT_EQ(::chdir(here.Path().c_str()), 0);
  const auto env = [&](const char* name) -> const char* {
    return std::string(name) == "VELDO_HOME" ? home.Path().c_str() : nullptr;
  };
  const auto none = ChooseWorkingDirectory(env, "");
  EXPECT_FALSE(none) << "no SETUP.DAT anywhere and no data to start from";
  const auto prepared = ChooseWorkingDirectory(env, data.Path());
  ASSERT_TRUE(prepared) << prepared.Error();
  EXPECT_EQ(prepared->path, home.Path());
  EXPECT_TRUE(prepared->per_user);
  EXPECT_EQ(Read(home.Path() + "/NAMES.DAT"), "names");

  here.Write("Setup.Dat", "0,\"C:\",1");
  const auto as_is = ChooseWorkingDirectory(env, data.Path());
  ASSERT_TRUE(as_is);
  EXPECT_EQ(as_is->path, ".");
  EXPECT_FALSE(as_is->per_user);
  EXPECT_FALSE(fs::exists(here.Path() + "/NAMES.DAT")) << "a directory in use is left as it is";
  ASSERT_EQ(::chdir(old.c_str()), 0);
}

}  // namespace
}  // namespace veldo::app
