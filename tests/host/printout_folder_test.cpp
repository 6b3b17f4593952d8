// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/print/printout_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/harness.h"

namespace veldo::host {
namespace {

namespace fs = std::filesystem;
using veldo::testing::ScratchDir;

// Checks how the folder for printouts is chosen and how its path is shown on one line. The first
// test builds a home folder in a scratch directory for each case, gives PrintoutFolder a made-up
// environment and compares the folder it picks. The second passes fixed strings to ShownPath and
// FitLine and needs no files.
TEST(PrintoutFolder, TheDocumentsFolderOfTheUserDirectoriesElseDocumentsElseTheWorkingDirectory) {
  struct Case {
    const char* what;
    std::string user_dirs;             // the file's text, in ~/.config unless config is set
    bool in_config_home = false;       // the file in $XDG_CONFIG_HOME instead
    const char* variable = nullptr;    // XDG_DOCUMENTS_DIR in the environment
    std::vector<std::string> folders;  // made under the home folder
    std::string expected;              // under the home folder; "." the working directory
  };
  // Folders that must lose are often made as well: in the first case both Dokumente and Documents
  // exist, so a wrong fallback to Documents would show. The existing Old loses to the later line,
  // whose leading blanks are skipped and whose escaped quotes are unescaped.
  const Case cases[] = {
      {"the file's folder, $HOME-relative",
       "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
       false,
       nullptr,
       {"Dokumente", "Documents"},
       "/Dokumente/VELDO"},
      {"the last line counts, comments and other folders are passed over",
       "# XDG_DOCUMENTS_DIR=\"$HOME/Old\"\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\n"
       "XDG_DOCUMENTS_DIR=\"$HOME/Old\"\n  XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Papers\\\"\"\n",
       false,
       nullptr,
       {"Old", "My \"Papers\""},
       "/My \"Papers\"/VELDO"},
      {"$XDG_CONFIG_HOME holds the file",
       "XDG_DOCUMENTS_DIR=\"$HOME/Papiere\"\n",
       true,
       nullptr,
       {"Papiere", "Documents"},
       "/Papiere/VELDO"},
      {"the variable when the file has no line", "", false, "/Docs", {"Docs"}, "/Docs/VELDO"},
      {"the home folder means none: ~/Documents",
       "XDG_DOCUMENTS_DIR=\"$HOME/\"\n",
       false,
       nullptr,
       {"Documents"},
       "/Documents/VELDO"},
      {"a folder that is not there: ~/Documents",
       "XDG_DOCUMENTS_DIR=\"$HOME/Gone\"\n",
       false,
       nullptr,
       {"Documents"},
       "/Documents/VELDO"},
      {"a relative path is no path",
       "XDG_DOCUMENTS_DIR=\"Docs\"\n",
       false,
       nullptr,
       {"Docs", "Documents"},
       "/Documents/VELDO"},
      {"nothing: the working directory", "", false, nullptr, {}, "."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const std::string home = dir.Path() + "/home";
    const std::string config = dir.Path() + "/config";
    fs::create_directories(home + "/.config");
    fs::create_directories(config);
    for (const std::string& folder : c.folders) fs::create_directories(home + "/" + folder);
    // An empty text writes no file, so those cases run with user-dirs.dirs absent.
    if (!c.user_dirs.empty()) {
      dir.Write((c.in_config_home ? "config" : "home/.config") + std::string("/user-dirs.dirs"),
                c.user_dirs);
    }
    // HOME ends in a slash while the expected paths are built without it, so a doubled slash in
    // the result fails.
    std::map<std::string, std::string> variables = {{"HOME", home + "/"}};
    if (c.in_config_home) variables["XDG_CONFIG_HOME"] = config;
    if (c.variable != nullptr) variables["XDG_DOCUMENTS_DIR"] = home + c.variable;
    // Gives null for an unset name, as getenv does. The pointer belongs to the map, which must not
    // change while it is in use.
    const Environment environment = [&](const char* name) -> const char* {
      const auto it = variables.find(name);
      return it == variables.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(PrintoutFolder(environment, "."), c.expected == "." ? "." : home + c.expected);
    EXPECT_FALSE(fs::exists(home + c.expected)) << "nothing is made before a printout";
  }
}

TEST(PrintoutFolder, PathsOnTheFooterShowTheHomeAsTildeInTheScreensCharactersAndFitFromTheLeft) {
  const struct {
    const char* path;
    const char* home;
    const char* shown;
  } paths[] = {
      {"/home/ann/Documents/VELDO/REX-HEA.pdf", "/home/ann", "~/Documents/VELDO/REX-HEA.pdf"},
      {"/home/anna/x.pdf", "/home/ann", "/home/anna/x.pdf"},
      {"/home/ann/MR_M\xc3\xbcLLE-GRD.pdf", "/home/ann", "~/MR_M\x81LLE-GRD.pdf"},
      {"/srv/\xe2\x82\xac\xff/x.pdf", "",
       "/srv/?"
       "?/x.pdf"},
      {"/x.pdf", "/", "/x.pdf"},
  };
  for (const auto& p : paths) EXPECT_EQ(ShownPath(p.path, p.home), p.shown) << p.path;

  const std::string path = "~/Documents/VELDO/REX-HEA.pdf";
  EXPECT_EQ(FitLine("In ", path, ": fine", 75), "In " + path + ": fine");
  // Uncut, the line takes 38 columns. Three dots replace the leading folders: 3 + 21 + 6 is
  // exactly 30.
  EXPECT_EQ(FitLine("In ", path, ": fine", 30), "In .../VELDO/REX-HEA.pdf: fine");
  // The file name stays whole and the reason is cut: 3 + 15 leaves room for 12 of its 17
  // characters.
  EXPECT_EQ(FitLine("In ", path, ": a longer reason", 30), "In .../REX-HEA.pdf: a longer r");
  EXPECT_EQ(FitLine("In ", "~/x.pdf", ": reason", 12), "In ~/x.pdf: ");
}

}  // namespace
}  // namespace veldo::host
