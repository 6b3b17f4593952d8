// SPDX-License-Identifier: GPL-3.0-or-later
// Whole sessions with the document forms: the menu and the name prompt, filling in, saving,
// reopening, printing and deleting, by keyboard and by mouse in every profile.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "documents/document_file.h"
#include "documents/print_form.h"
#include "support/files.h"
#include "support/harness.h"

namespace veldo::testing {
namespace {

using documents::FormKind;

// The keys to a form's name prompt from the start-up screen: keyboard or clicks.
std::vector<std::string> ToPrompt(int form, bool mouse, int profile) {
  if (!mouse) return Join({{"ENTER"}, Pick(6), Pick(form)});
  if (profile > 0) {
    const std::string main = "300," + std::to_string(14 * 14 + 7);
    const std::string item = "300," + std::to_string(14 * (8 + form) + 7);
    return {"ENTER", "click:left:" + main, "click:right:" + main, "click:left:" + item,
            "click:right:" + item};
  }
  const std::string item = std::to_string(9 + form) + ",35";
  return {"ENTER", "cell:left:15,35", "cell:right:15,35", "cell:left:" + item,
          "cell:right:" + item};
}
std::vector<std::string> Open(int form, const std::string& name, bool mouse = false,
                              int profile = 0) {
  return Join({ToPrompt(form, mouse, profile), {"type:" + name, "ENTER", "type:Y"}});
}

// The entries beside a document file whose names begin with its name: a temporary file left.
std::vector<std::string> LeftBeside(const std::string& dir, const std::string& file) {
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(file, 0) == 0 && name != file) left.push_back(name);
  }
  return left;
}

TEST(ScenarioDocuments, NewFormsSavedAtOnceGiveTheFilesOfTheFormat) {
  struct Case {
    int item;
    std::string file;
    std::size_t size;
    std::string first_record;
  };
  for (const Case& c : {Case{1, "REX.GRD", 645, "\"REX\""},
                        Case{2, "REX.BIR", 494, "\"REX" + std::string(19, ' ') + "\""},
                        Case{3, "REX.HEA", 1113, "\"REX\""}}) {
    SCOPED_TRACE(c.file);
    Session s;
    s.Run(Join({Open(c.item, "rex"), {"F1", "ESC"}}));
    EXPECT_EQ(s.State(), 22) << "back in the documents menu";
    const std::string bytes = ReadFile(s.dir.Path() + "/" + c.file);
    EXPECT_EQ(bytes.size(), c.size);
    EXPECT_EQ(bytes.substr(0, bytes.find("\r\n")), c.first_record);
    EXPECT_EQ(LeftBeside(s.dir.Path(), c.file), std::vector<std::string>{});
  }
}

struct Filling {
  int item;
  std::string file;
  std::vector<std::string> keys;   // from the form's first line
  std::vector<std::string> mouse;  // the same in clicks and typing (text cells)
  int row, column;                 // where the first text shows
  std::string shown;
};

std::vector<Filling> Fillings() {
  return {
      // Guardian data: food, then the leash (the right box) by the line chain or a click.
      {1,
       "BUDDY.GRD",
       {"type:Kibble, twice", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN",
        "type:By the door", "DOWN"},
       {"type:Kibble, twice", "cell:left:9,60", "type:By the door", "cell:left:8,20"},
       8,
       11,
       "Kibble, twice"},
      // Birth certificate: the name line already holds the name; the sex below it.
      {2,
       "BUDDY.BIR",
       {"END", "type: JR", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "type:Male", "UP"},
       {"END", "type: JR", "cell:left:7,35", "type:Male", "cell:left:7,10"},
       7,
       6,
       "BUDDY JR"},
      // Health record: a new file starts on Birth Date; then the first grid cell.
      {3,
       "BUDDY.HEA",
       {"type:3/4/2021", "CTRL-RIGHT", "CTRL-RIGHT", "CTRL-RIGHT", "CTRL-RIGHT", "CTRL-RIGHT",
        "CTRL-RIGHT", "type:5/6/21", "CTRL-RIGHT", "type:Parvo"},
       {"type:3/4/2021", "cell:left:11,5", "type:5/6/21", "cell:left:11,15", "type:Parvo"},
       6,
       17,
       "3/4/2021"},
  };
}

TEST(ScenarioDocuments, FilledFormsSaveAndReloadExactlyInEveryProfileByKeysAndClicks) {
  for (const Filling& f : Fillings()) {
    std::string reference;
    for (int profile : {0, -1, 1, 2}) {
      for (bool mouse : {false, true}) {
        if (mouse && profile != 0) continue;  // the graphics clicks are below
        SCOPED_TRACE(f.file + " profile " + std::to_string(profile) + (mouse ? " mouse" : ""));
        Session s;
        s.Run(
            Join(
                {Open(f.item, "Buddy", mouse, profile), mouse ? f.mouse : f.keys, {"F1"}, {"ESC"}}),
            profile, mouse);
        const std::string path = s.dir.Path() + "/" + f.file;
        const std::string saved = ReadFile(path);
        ASSERT_FALSE(saved.empty());
        if (reference.empty()) reference = saved;
        EXPECT_EQ(saved, reference) << "the same typing gives the same file everywhere";
        // Reopening reads it back: the check says so, the text is on the screen, and saving
        // again at once writes the same bytes.
        Session again;
        std::filesystem::copy_file(path, again.dir.Path() + "/" + f.file);
        again.Run(Join({Open(f.item, "buddy", mouse, profile), {"F1"}}), profile, mouse);
        EXPECT_EQ(ReadFile(again.dir.Path() + "/" + f.file), reference);
        if (profile <= 0) {
          EXPECT_EQ(again.Text(f.row, f.column, static_cast<int>(f.shown.size())), f.shown);
        }
      }
    }
  }
}

TEST(ScenarioDocuments, GraphicsClicksSelectLines) {
  // Guardian data in VGA: a click on the leash line in the right box, one on "Amount?".
  Session s;
  s.Run(Join({Open(1, "rex", true, 2),
              {"click:left:400,124", "type:Hook", "click:left:100,138", "type:Two", "F1"}}),
        2, true);
  const std::string bytes = ReadFile(s.dir.Path() + "/REX.GRD");
  EXPECT_NE(bytes.find("\"Two" + std::string(23, ' ') + "\""), std::string::npos);
  EXPECT_NE(bytes.find("\"Hook" + std::string(15, ' ') + "\""), std::string::npos);
  // The marker under the cursor cell: a white bar on the row's lowest pixels.
  EXPECT_EQ(s.Pixel(8 * (13 + 3) - 8 + 2, 14 * 10), 15);
}

TEST(ScenarioDocuments, AClickAtTheNamePromptDoesNothingThereOrInTheFormAfterIt) {
  // A click on where the "Amount?" line will be, made while the prompt waits for the name,
  // must not choose that line once the form is open: typing goes to the form's first line.
  Session s;
  s.Run(Join({ToPrompt(1, true, 2),
              {"click:left:100,138", "type:rex", "ENTER", "type:Y", "type:Two", "F1"}}),
        2, true);
  const std::string bytes = ReadFile(s.dir.Path() + "/REX.GRD");
  ASSERT_NE(bytes.find("Two"), std::string::npos);
  EXPECT_EQ(bytes.find("\"Two" + std::string(23, ' ') + "\""), std::string::npos);
}

TEST(ScenarioDocuments, NamePromptAsksAgainTakesNoEmptyNameAndEscLeaves) {
  {
    // N clears the rows and asks again; the second name is used.
    Session s;
    s.Run(Join({ToPrompt(3, false, 0), {"type:maximilian", "ENTER"}}));
    EXPECT_EQ(s.Text(14, 4, 55), "Please enter your dog's name, press [Enter]? maximilian");
    EXPECT_EQ(s.Text(16, 4, 45), "Health Record file for MAXIMILIAN does not ex");
    EXPECT_EQ(s.Text(17, 4, 24), "This will be a new file.");
    EXPECT_EQ(s.Text(19, 4, 20), "OK TO PROCEED (Y/N)?");
    EXPECT_EQ(s.Attr(14, 4), 0x1F);
    Session t;
    t.Run(Join({ToPrompt(3, false, 0), {"type:maximilian", "ENTER", "type:n"}}));
    for (int row = 14; row <= 19; ++row) {
      EXPECT_EQ(t.Text(row, 4, 45) == std::string(45, ' ') ||
                    t.Text(row, 4, 44) == "Please enter your dog's name, press [Enter]?",
                true)
          << row;
    }
    EXPECT_EQ(t.Text(16, 4, 10), std::string(10, ' '));
    EXPECT_EQ(t.State(), 25);
  }
  {
    // An empty or blank name is not taken.
    Session s;
    s.Run(Join({ToPrompt(2, false, 0), {"type:   ", "ENTER"}}));
    EXPECT_EQ(s.Text(16, 4, 56), "Please type your dog's name: the file is named after it.");
    EXPECT_EQ(s.Text(14, 4, 46), "Please enter your dog's name, press [Enter]?  ");
    EXPECT_EQ(s.Text(19, 4, 20), std::string(20, ' '));
  }
  {
    // ESC at the question, and ESC while typing, go back to the documents menu.
    Session s;
    s.Run(Join({ToPrompt(1, false, 0), {"type:rex", "ENTER", "ESC"}}));
    EXPECT_EQ(s.State(), 22);
    EXPECT_FALSE(std::filesystem::exists(s.dir.Path() + "/REX.GRD"));
    Session t;
    t.Run(Join({ToPrompt(1, false, 0), {"type:re", "ESC"}}));
    EXPECT_EQ(t.State(), 22);
    EXPECT_FALSE(t.rig->machine.Cursor().visible);
  }
  {
    // A long name scrolls within the row and never touches the border.
    Session s;
    const std::string name = "A VERY LONG NAME FOR A SMALL DOG, WITH A COMMA IN IT";
    s.Run(Join({ToPrompt(3, false, 0), {"type:" + name}}));
    EXPECT_EQ(s.Text(14, 49, 30), name.substr(name.size() - 29) + " ");
    EXPECT_EQ(s.Text(14, 80, 1), "\xDB");
    EXPECT_EQ(s.rig->machine.Cursor().column, 78);
    s.Run(Join({ToPrompt(3, false, 0), {"type:" + name, "ENTER"}}));
    EXPECT_EQ(s.Text(16, 4, 75),
              "Health Record file for " + name.substr(0, 36) + " does not exist.");
    EXPECT_EQ(s.Text(16, 80, 1), "\xDB");
  }
}

TEST(ScenarioDocuments, ADogNameThatIsNoPlainFileNameStaysInTheDirectory) {
  Session s;
  s.Run(Join({Open(3, "../../x", false, 0), {"F1", "ESC"}}));
  EXPECT_TRUE(std::filesystem::exists(s.dir.Path() + "/______X.HEA"));
  const std::string bytes = ReadFile(s.dir.Path() + "/______X.HEA");
  EXPECT_EQ(bytes.substr(0, 11), "\"../../X\"\r\n") << "the file keeps the name as typed";
  Session t;
  t.Run(Join({Open(1, "con", false, 0), {"F1"}}));
  EXPECT_TRUE(std::filesystem::exists(t.dir.Path() + "/CON_.GRD"));
}

TEST(ScenarioDocuments, FailedSaveKeepsTheOldFileAndSaysSoOnTheFooter) {
  Session s;
  s.dir.Write("REX.HEA", "\"REX\"\r\n\"OLD\"\r\n");
  // No file may grow past 16 bytes: the new file cannot be written (the old one is smaller).
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  const rlimit small{16, limit.rlim_max};
  const auto signal = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  s.Run(Join({Open(3, "rex"), {"type:NEW", "F1"}}));
  ::setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, signal);
  const std::string line = "REX.HEA was not saved, the old file is kept (access denied)";
  EXPECT_EQ(s.Text(24, 4, static_cast<int>(line.size()) + 1), line + " ");
  EXPECT_EQ(s.Attr(24, 4), 0x9F);
  EXPECT_EQ(ReadFile(s.dir.Path() + "/REX.HEA"), "\"REX\"\r\n\"OLD\"\r\n");
  EXPECT_EQ(LeftBeside(s.dir.Path(), "REX.HEA"), std::vector<std::string>{});
  // A symlink in place of the document file is neither followed nor replaced.
  Session t;
  t.dir.Write("target", "outside");
  ASSERT_EQ(::symlink((t.dir.Path() + "/target").c_str(), (t.dir.Path() + "/REX.BIR").c_str()), 0);
  t.Run(Join({Open(2, "rex"), {"F1"}}));
  EXPECT_EQ(t.program->documents.file_status, 1) << "a symlink is no document file";
  EXPECT_EQ(t.Text(24, 4, 16), "REX.BIR was not ");
  EXPECT_EQ(ReadFile(t.dir.Path() + "/target"), "outside");
  EXPECT_TRUE(std::filesystem::is_symlink(t.dir.Path() + "/REX.BIR"));
  EXPECT_EQ(LeftBeside(t.dir.Path(), "REX.BIR"), std::vector<std::string>{});
}

TEST(ScenarioDocuments, LeavingAChangedFormAsksWhetherToSaveIt) {
  const std::string old = "\"REX\"\r\n\"Meat\"\r\n";
  struct Case {
    std::vector<std::string> keys;  // in the guardian data of REX, from its first line
    int state;                      // where the session ends
    bool asking;                    // the question is on the screen at the end
    std::string food;               // the saved "Food?" line, empty: the old file is untouched
  };
  const std::string fish = "\"Fish" + std::string(24, ' ') + "\"";
  const Case cases[] = {
      {{"ESC"}, 22, false, ""},                       // nothing changed: out at once
      {{"type:Fish", "F1", "ESC"}, 22, false, fish},  // saved: nothing to ask
      {{"type:Fish", "ESC"}, 23, true, ""},
      {{"type:Fish", "ESC", "type:Y"}, 22, false, fish},
      {{"type:Fish", "ESC", "type:q", "type:y"}, 22, false, fish},  // other keys wait
      {{"type:Fish", "ESC", "type:n"}, 22, false, ""},
      {{"type:Fish", "ESC", "type:N"}, 22, false, ""},
      // ESC goes back to editing, where the typing goes on and is still a change.
      {{"type:Fish", "ESC", "ESC", "type:!"}, 23, false, ""},
      {{"type:Fish", "ESC", "ESC", "type:!", "ESC", "type:Y"},
       22,
       false,
       "\"Fish!" + std::string(23, ' ') + "\""},
      // Ending the program with the form or the question open saves nothing.
      {{"type:Fish", "DOWN", "type:Noon"}, 23, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    Session s;
    s.dir.Write("REX.GRD", old);
    s.Run(Join({Open(1, "rex"), c.keys}));
    EXPECT_EQ(s.State(), c.state);
    const std::string bytes = ReadFile(s.dir.Path() + "/REX.GRD");
    if (c.food.empty()) {
      EXPECT_EQ(bytes, old);
    } else {
      EXPECT_EQ(bytes.substr(7, c.food.size()), c.food);
    }
    if (c.state != 23) continue;
    // In the place, colours and style of the delete prompt.
    EXPECT_EQ(s.Text(3, 56, 21), c.asking ? " SAVE CHANGES (Y/N)? " : std::string(21, ' '));
    if (c.asking) {
      EXPECT_EQ(s.Attr(3, 56), 0xE4);
    }
  }
}

TEST(ScenarioDocuments, SavingSaysSoOnTheFooterUntilTheNextKey) {
  for (int profile : {0, -1}) {
    SCOPED_TRACE(profile);
    Session s;
    s.Run(Join({Open(3, "rex"), {"type:1/2/2024", "F1"}}), profile);
    EXPECT_EQ(s.Text(24, 4, 16), "REX.HEA saved   ");
    EXPECT_EQ(s.Attr(24, 4), profile == 0 ? 0x9F : 0x07);
    EXPECT_NE(ReadFile(s.dir.Path() + "/REX.HEA").find("1/2/2024"), std::string::npos);
    s.Run(Join({Open(3, "rex"), {"F1", "RIGHT"}}), profile);
    EXPECT_EQ(s.Text(24, 4, 15), "F1 -> Save Data");
  }
  // The name is the file's own, as the screen shows it.
  Session t;
  t.Run(Join({Open(2, "con"), {"F1"}}));
  EXPECT_EQ(t.Text(24, 4, 14), "CON_.BIR saved");
  EXPECT_TRUE(std::filesystem::exists(t.dir.Path() + "/CON_.BIR"));
}

TEST(ScenarioDocuments, TabAndShiftTabWalkTheFieldsInReadingOrderAndWrap) {
  struct Case {
    int item;
    FormKind kind;
    std::string file;
    std::vector<int> order;  // the lines row by row, left to right
  };
  std::vector<int> health;
  for (int n = 1; n <= 72; ++n) health.push_back(n);
  const Case cases[] = {
      {1,
       FormKind::kGuardianData,
       "REX.GRD",
       {2, 6, 3, 7, 4, 9, 13, 10, 14, 11, 15, 16, 17, 18, 19, 20, 21}},
      {2,
       FormKind::kBirthCertificate,
       "REX.BIR",
       {1, 7, 14, 2, 8, 15, 3, 9, 16, 4, 10, 17, 11, 5, 12, 18, 6, 13, 19}},
      {3, FormKind::kHealthRecord, "REX.HEA", health},
  };
  for (const Case& c : cases) {
    for (int profile : {0, 2}) {
      SCOPED_TRACE(c.file + " profile " + std::to_string(profile));
      // A mark typed into each field in turn, Tab after each: the last Tab wraps to the first
      // field; then Shift+Tab wraps back to the last field and goes on to the one before.
      std::vector<std::string> keys = Open(c.item, "rex");
      std::vector<char> marks;
      for (std::size_t i = 0; i < c.order.size(); ++i) {
        marks.push_back(static_cast<char>('0' + i));
        keys.insert(keys.end(), {"type:" + std::string(1, marks.back()), "TAB"});
      }
      marks.front() = '!';
      marks.back() = '#';
      marks[marks.size() - 2] = '$';
      keys.insert(keys.end(), {"type:!", "SHIFT-TAB", "type:#", "SHIFT-TAB", "type:$", "F1"});
      Session s;
      s.Run(keys, profile);
      const std::string bytes = ReadFile(s.dir.Path() + "/" + c.file);
      const auto loaded = documents::ParseFormFile(
          c.kind, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
      for (std::size_t i = 0; i < c.order.size(); ++i) {
        const std::string& text = loaded.line_text[static_cast<std::size_t>(c.order[i])];
        EXPECT_EQ(text.substr(0, 1), std::string(1, marks[i])) << "line " << c.order[i];
      }
    }
  }
}

TEST(ScenarioDocuments, ShortAndStrangeFilesOpenWithoutHarm) {
  struct Case {
    std::string file, bytes;
    int item;
    int row, column;
    std::string shown;
  };
  const Case cases[] = {
      // The guardian data shows the name stored in the file on line 16's label.
      {"REX.GRD", "\"BUSTER\"\r\n\"Meat\"\r\n", 1, 17, 5, "BUSTER sleeps: "},
      // A stored name that is empty keeps the typed one; a record longer than its field is cut.
      {"REX.GRD", "\"\"\r\n\"" + std::string(200, 'm') + "\"\r\n", 1, 8, 11,
       std::string(28, 'm') + " \xBA"},
      // A record written by something else: unquoted, blanks after it dropped, byte 26 ends it.
      {"REX.BIR", "  plain , two\r\n\x1A\"never\"", 2, 7, 6, "plain" + std::string(17, ' ')},
      {"REX.HEA", "", 3, 4, 38, "REX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " " + c.shown);
    Session s;
    s.dir.Write(c.file, c.bytes);
    s.Run(Open(c.item, "rex"));
    EXPECT_EQ(s.program->documents.file_status, 2);
    EXPECT_EQ(s.Text(c.row, c.column, static_cast<int>(c.shown.size())), c.shown);
    EXPECT_EQ(s.Text(c.row, 80, 1), "\xDB");
  }
}

TEST(ScenarioDocuments, DeleteAsksFirstAndRemovesTheFile) {
  Session s;
  s.dir.Write("REX.GRD", "\"REX\"\r\n");
  s.Run(Join({Open(1, "rex"), {"F4"}}));
  EXPECT_EQ(s.Text(3, 56, 12), " DELETE REX ");
  EXPECT_EQ(s.Text(4, 56, 20), " ARE YOU SURE(Y/N)? ");
  EXPECT_EQ(s.Attr(3, 56), 0xE4);
  s.Run(Join({Open(1, "rex"), {"F4", "type:y"}}));
  EXPECT_TRUE(std::filesystem::exists(s.dir.Path() + "/REX.GRD"));
  EXPECT_EQ(s.Text(3, 56, 12), std::string(12, ' '));
  EXPECT_EQ(s.State(), 23);
  s.Run(Join({Open(1, "rex"), {"F4", "type:Y"}}));
  EXPECT_FALSE(std::filesystem::exists(s.dir.Path() + "/REX.GRD"));
  EXPECT_EQ(s.State(), 22);
  // What cannot be deleted stays, and so does the form.
  std::filesystem::create_directory(s.dir.Path() + "/REX.GRD");
  s.Run(Join({Open(1, "rex"), {"type:Meat", "F4", "type:Y"}}));
  EXPECT_EQ(s.State(), 23);
  const std::string line = "REX.GRD was not deleted (access denied), the form is kept";
  EXPECT_EQ(s.Text(24, 4, static_cast<int>(line.size())), line);
  EXPECT_EQ(s.Text(8, 11, 4), "Meat");
  EXPECT_TRUE(std::filesystem::is_directory(s.dir.Path() + "/REX.GRD"));
}

TEST(ScenarioDocuments, PrintingGoesToThePrinterPortOfTheRunner) {
  ScratchDir dir;
  dir.CopyShippedData();
  const std::string out = dir.Path() + "/printed.prn";
  const std::string command = std::string(VELDO_RUN_BINARY) + " --dir " + dir.Path() +
                              " --profile 0 --printer " + out +
                              " ENTER DOWN DOWN DOWN DOWN DOWN ENTER DOWN DOWN ENTER type:rex "
                              "ENTER type:Y F2 F2 ESC >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string printed = ReadFile(out);
  const auto lines = documents::FormLines(FormKind::kHealthRecord, "REX");
  const std::string once = documents::PrintForm(FormKind::kHealthRecord, "REX", lines,
                                                std::vector<std::string>(lines.size()));
  EXPECT_EQ(printed, once + once);
  EXPECT_EQ(printed.size(), 2 * 3123u);
}

}  // namespace
}  // namespace veldo::testing
