// SPDX-License-Identifier: GPL-3.0-or-later
// The form editor on an emulated PC without a host: typing and the cell commands, the line
// tables, mouse selection, the commands, and what each form draws.

#include "documents/form_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/keys.h"
#include "screens/kit.h"
#include "support/faulty_disk.h"
#include "support/stubs.h"

namespace veldo::documents {
namespace {

using testing::MemoryDisk;

std::string Ext(std::uint8_t scan) {
  return std::string{'\0', static_cast<char>(scan)};
}
const std::string kEnter(1, pc::key::kEnter);
const std::string kBackspace(1, pc::key::kBackspace);

// A printer port that keeps what it is sent and can answer a printout with a line.
class KeepingPrinter final : public pc::PrinterPort {
 public:
  bool Send(std::uint8_t byte) override {
    bytes += static_cast<char>(byte);
    return true;
  }
  std::string EndJob(std::string_view name) override {
    jobs.emplace_back(name);
    return reply;
  }
  std::string bytes, reply;
  std::vector<std::string> jobs;
};

// One machine, one kit and one form on it.
struct Rig {
  explicit Rig(FormKind kind, int profile = 0, bool mouse = false, int file_status = 1,
               std::string name = "REX", pc::Disk* other_disk = nullptr)
      : machine(host, other_disk ? *other_disk : disk, printer),
        kit(machine),
        dog_name(std::move(name)) {
    if (profile < 0) machine.Bios().crtc_port = pc::BiosData::kMonoCrtc;
    kit.context.profile = profile;
    if (profile > 0) kit.context.graphics.SetScreenMode(pc::ScreenMode::kEga640x350);
    if (mouse) {
      machine.Mouse().Install(2);
      kit.context.mouse_present = kit.context.mouse.ResetMouse() > 0;
    }
    file = FileNameFor(dog_name, kind);
    editor = std::make_unique<FormEditor>(kit, kind, dog_name, file_status, file);
  }
  FormEditor& Start() {
    editor->Start();
    return *editor;
  }
  // Keys one after the other, each a turn of the loop.
  void Keys(const std::vector<std::string>& keys) {
    for (const auto& k : keys) {
      editor->ShowCursor();
      ASSERT_TRUE(editor->Turn(pc::Key{k}));
    }
  }
  void Type(const std::string& text) {
    for (char ch : text) Keys({std::string(1, ch)});
  }
  // A press of the left button at a text cell or a pixel, handled in one turn.
  bool ClickAt(int x, int y) {
    machine.Mouse().HostMove(x, y);
    machine.Mouse().HostPress(0);
    machine.Mouse().HostRelease(0);
    editor->ShowCursor();
    return editor->Turn(pc::Key{});
  }
  void ClickCell(int row, int column) { ClickAt(8 * (column - 1), 8 * (row - 1)); }
  std::string Cells() const { return editor->cells[static_cast<std::size_t>(Line())]; }
  int Line() const { return editor->cursor.line; }
  std::string Text(int row, int column, int length) const {
    std::string s;
    for (int c = column; c < column + length; ++c) {
      s += static_cast<char>(machine.ActiveText().Read(((row - 1) * 80 + c - 1) * 2));
    }
    return s;
  }
  int Attr(int row, int column) const {
    return machine.ActiveText().Read(((row - 1) * 80 + column - 1) * 2 + 1);
  }

  testing::IdleHost host;
  MemoryDisk disk;
  KeepingPrinter printer;
  pc::Machine machine;
  screens::Kit kit;
  std::string dog_name;
  DocumentFileName file;
  std::unique_ptr<FormEditor> editor;
};

TEST(FormEditor, TypingStopsAtTheLastTypableCellOfEachForm) {
  {
    // Health record "Age at Purchase(weeks):", 3 wide: two characters go in, the cursor can
    // step onto the third cell, a third character is refused.
    Rig r(FormKind::kHealthRecord);
    r.Start();
    r.Keys({kEnter, kEnter, kEnter, kEnter, kEnter});  // 1, 4, 2, 5, 3, 6
    ASSERT_EQ(r.Line(), 6);
    r.Type("abc");
    EXPECT_EQ(r.Cells(), "ab ");
    EXPECT_EQ(r.editor->cursor.index, 3);
    EXPECT_EQ(r.editor->cursor.column, 76);
    r.Keys({Ext(pc::scan::kRight)});
    EXPECT_EQ(r.editor->cursor.index, 3);
  }
  {
    // Birth certificate: all 22 cells take a character and the cursor then stands one column
    // past the field; Backspace there blanks cell 22; End on the full field goes to cell 22.
    Rig r(FormKind::kBirthCertificate);
    r.Start();
    r.Keys({Ext(pc::scan::kDown)});
    r.Type("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(r.Cells(), "ABCDEFGHIJKLMNOPQRSTUV");
    EXPECT_EQ(r.editor->cursor.index, 23);
    EXPECT_EQ(r.editor->cursor.column, 6 + 22);
    r.Keys({kBackspace});
    EXPECT_EQ(r.Cells(), "ABCDEFGHIJKLMNOPQRSTU ");
    r.Type("V");
    r.Keys({Ext(pc::scan::kHome), Ext(pc::scan::kEnd)});
    EXPECT_EQ(r.editor->cursor.index, 22);
  }
  {
    // Guardian data "Amount?" (26 wide): 25 characters.
    Rig r(FormKind::kGuardianData);
    r.Start();
    r.Keys({kEnter, kEnter});
    ASSERT_EQ(r.Line(), 4);
    r.Type(std::string(30, 'x') + "=>");
    EXPECT_EQ(r.Cells(), std::string(25, 'x') + " ");
    r.Keys({Ext(pc::scan::kHome)});
    r.Type("=>");
    EXPECT_EQ(r.Cells().substr(0, 3), "=>x");
  }
}

TEST(FormEditor, InsertShiftsRightAndDropsTheLastTypableCharacter) {
  struct Case {
    FormKind kind;
    std::vector<std::string> to_line;
    std::string before, after;
  };
  const Case cases[] = {
      // Health record, width 9 holding 8 characters: cells 1 to 7 move, cell 8 is lost.
      {FormKind::kHealthRecord, {}, "12345678", "*1234567 "},
      // Birth certificate: the 22nd character is lost.
      {FormKind::kBirthCertificate, {}, "ABCDEFGHIJKLMNOPQRSTUV", "*ABCDEFGHIJKLMNOPQRSTU"},
      // Guardian data: the cells up to 27 move, the 27th into the field's last cell.
      {FormKind::kGuardianData, {}, std::string(27, 'g'), "*" + std::string(27, 'g')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Number(c.kind));
    Rig r(c.kind);
    r.Start();
    r.Keys({Ext(pc::scan::kHome)});
    // Overwrite whatever the line starts with, then go back to its first cell.
    r.Type(c.before);
    r.Keys({Ext(pc::scan::kHome), Ext(pc::scan::kInsert)});
    EXPECT_EQ(r.Text(c.kind == FormKind::kBirthCertificate ? 4 : 2,
                     60 + (c.kind == FormKind::kBirthCertificate ? 0 : 8), 9),
              "INSERT ON");
    r.Type("*");
    EXPECT_EQ(r.Cells(), c.after);
    // Insert mode commits the shifted line before the character goes in.
    EXPECT_EQ(r.editor->line_text[static_cast<std::size_t>(r.Line())], " " + c.after.substr(1));
    r.Keys({Ext(pc::scan::kInsert)});
    EXPECT_EQ(r.editor->insert_mode, false);
  }
}

TEST(FormEditor, DeleteBackspaceHomeAndEnd) {
  Rig r(FormKind::kHealthRecord);
  r.Start();
  r.Type("ABCDEF");
  r.Keys({Ext(pc::scan::kHome), Ext(pc::scan::kRight), Ext(pc::scan::kDelete)});
  EXPECT_EQ(r.Cells(), "ACDEF    ");
  EXPECT_EQ(r.editor->line_text[1], "ACDEF    ") << "Delete commits the line";
  EXPECT_EQ(r.editor->cursor.index, 2);
  r.Keys({Ext(pc::scan::kEnd)});
  EXPECT_EQ(r.editor->cursor.index, 6);
  r.Keys({kBackspace, kBackspace});
  EXPECT_EQ(r.Cells(), "ACD      ");
  EXPECT_EQ(r.editor->line_text[1], "ACDEF    ") << "Backspace does not commit";
  r.Keys({Ext(pc::scan::kHome), kBackspace, Ext(pc::scan::kLeft)});
  EXPECT_EQ(r.editor->cursor.index, 1);
  // End on a blank field goes to the first cell.
  r.Keys({Ext(pc::scan::kDown), Ext(pc::scan::kEnd)});
  EXPECT_EQ(r.editor->cursor.index, 1);
}

TEST(FormEditor, LineTablesOfTheThreeForms) {
  auto walk = [](FormKind kind, int from, const std::string& key, int steps) {
    Rig r(kind);
    r.Start();
    // Reach the starting line by mouse-free means: the editor's own cursor.
    r.editor->cursor.line = from;
    std::vector<int> seen;
    for (int i = 0; i < steps; ++i) {
      r.Keys({key});
      seen.push_back(r.Line());
    }
    return seen;
  };
  const std::string down = Ext(pc::scan::kDown), up = Ext(pc::scan::kUp);
  EXPECT_EQ(walk(FormKind::kHealthRecord, 71, down, 1), std::vector<int>{12});
  EXPECT_EQ(walk(FormKind::kHealthRecord, 12, up, 1), std::vector<int>{71});
  EXPECT_EQ(walk(FormKind::kHealthRecord, 72, down, 1), std::vector<int>{72});
  EXPECT_EQ(walk(FormKind::kHealthRecord, 1, up, 1), std::vector<int>{1});
  EXPECT_EQ(walk(FormKind::kHealthRecord, 1, down, 7), (std::vector<int>{4, 2, 5, 3, 6, 7, 13}));
  // Down visits every line once, column by column, and Up walks the same way back.
  {
    std::vector<int> all = walk(FormKind::kHealthRecord, 1, down, 71);
    std::vector<int> sorted = all;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> expected;
    for (int n = 2; n <= 72; ++n) expected.push_back(n);
    EXPECT_EQ(sorted, expected);
    std::vector<int> back = walk(FormKind::kHealthRecord, 72, up, 71);
    std::vector<int> reversed(all.rbegin() + 1, all.rend());
    reversed.push_back(1);
    EXPECT_EQ(back, reversed);
  }
  const std::string right = Ext(pc::scan::kCtrlRight), left = Ext(pc::scan::kCtrlLeft);
  EXPECT_EQ(walk(FormKind::kHealthRecord, 5, right, 3), (std::vector<int>{6, 7, 8}));
  EXPECT_EQ(walk(FormKind::kHealthRecord, 11, right, 2), (std::vector<int>{12, 12}));
  EXPECT_EQ(walk(FormKind::kHealthRecord, 9, left, 3), (std::vector<int>{8, 7, 6}));
  EXPECT_EQ(walk(FormKind::kHealthRecord, 13, left, 1), std::vector<int>{13});
  EXPECT_EQ(walk(FormKind::kBirthCertificate, 18, kEnter, 2), (std::vector<int>{19, 19}));
  EXPECT_EQ(walk(FormKind::kBirthCertificate, 2, up, 2), (std::vector<int>{1, 1}));
  EXPECT_EQ(walk(FormKind::kBirthCertificate, 3, right, 1), std::vector<int>{3})
      << "no column moves outside the health record";
  EXPECT_EQ(walk(FormKind::kGuardianData, 11, kEnter, 1), std::vector<int>{6});
  EXPECT_EQ(walk(FormKind::kGuardianData, 2, down, 17),
            (std::vector<int>{3, 4, 9, 10, 11, 6, 7, 13, 14, 15, 16, 17, 18, 19, 20, 21, 21}));
  EXPECT_EQ(walk(FormKind::kGuardianData, 13, up, 2), (std::vector<int>{7, 6}));
  EXPECT_EQ(walk(FormKind::kGuardianData, 2, up, 1), std::vector<int>{2});
}

TEST(FormEditor, AClickSelectsTheLineUnderThePointer) {
  struct Case {
    FormKind kind;
    int profile;
    int x, y;  // driver coordinates
    int line;  // 0: the line stays
  };
  constexpr int start_grd = 2, start_bir = 1, start_hea = 1;
  const Case cases[] = {
      // Guardian data, text: row 10 right half selects nothing; row 19 splits at column 41.
      {FormKind::kGuardianData, 0, 8 * 50, 8 * 9, start_grd},
      {FormKind::kGuardianData, 0, 8 * 10, 8 * 9, 4},
      {FormKind::kGuardianData, 0, 8 * 50, 8 * 8, 7},
      {FormKind::kGuardianData, 0, 8 * 39, 8 * 8, start_grd},  // column 40: between the halves
      {FormKind::kGuardianData, 0, 8 * 39, 8 * 18, 18},
      {FormKind::kGuardianData, 0, 8 * 41, 8 * 18, 19},
      {FormKind::kGuardianData, 0, 8 * 20, 8 * 15, start_grd},  // row 16 is a rule
      // Guardian data, graphics: pixels; x 320 and 321 lie between the halves.
      {FormKind::kGuardianData, 2, 320, 14 * 9 - 5, start_grd},
      {FormKind::kGuardianData, 2, 322, 14 * 9 - 5, 7},
      {FormKind::kGuardianData, 2, 319, 14 * 13 - 5, 9},
      {FormKind::kGuardianData, 2, 330, 14 * 10 - 5, start_grd},
      // Health record: the field's cells and one past them.
      {FormKind::kHealthRecord, 0, 8 * (41 - 1 + 9), 8 * 5, 2},
      {FormKind::kHealthRecord, 0, 8 * (4 - 1), 8 * 20, 67},
      {FormKind::kHealthRecord, 1, 8 * 57 - 8, 14 * 21, 72},
      {FormKind::kHealthRecord, 1, 8 * 3 - 9, 14 * 11 - 3, start_hea},
      // Birth certificate: strictly inside.
      {FormKind::kBirthCertificate, 0, 8 * 6, 8 * 8, 2},
      {FormKind::kBirthCertificate, 0, 8 * 5, 8 * 8, start_bir},
      {FormKind::kBirthCertificate, 2, 8 * 54 - 7, 14 * 16 - 1, 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(Number(c.kind)) + " profile " + std::to_string(c.profile) + " " +
                 std::to_string(c.x) + "," + std::to_string(c.y));
    Rig r(c.kind, c.profile, true);
    r.Start();
    r.Type("q");
    const int first = c.kind == FormKind::kGuardianData ? start_grd : 1;
    EXPECT_TRUE(r.ClickAt(c.x, c.y));
    EXPECT_EQ(r.Line(), c.line);
    if (c.line != first) {
      // A new line starts at its first cell, and the old one was committed on the way.
      EXPECT_EQ(r.editor->cursor.index, 1);
      EXPECT_EQ(r.editor->line_text[static_cast<std::size_t>(first)][0], 'q');
    } else {
      EXPECT_EQ(r.editor->cursor.index, 2) << "a press that selects nothing changes nothing";
    }
  }
}

TEST(FormEditor, ClearGridDeleteAndHelp) {
  {
    Rig r(FormKind::kHealthRecord);
    r.Start();
    r.Type("HEAD");
    r.Keys({Ext(pc::scan::kUp), Ext(pc::scan::kDown)});
    r.editor->cursor.line = 6;
    r.Keys({Ext(pc::scan::kDown)});
    r.Type("GRID");
    r.Keys({kEnter, Ext(pc::scan::kF5)});
    EXPECT_EQ(r.editor->line_text[1].substr(0, 4), "HEAD");
    EXPECT_EQ(r.editor->line_text[7], std::string(9, ' '));
    EXPECT_EQ(r.Line(), 7);
  }
  for (FormKind kind : {FormKind::kBirthCertificate, FormKind::kGuardianData}) {
    Rig r(kind);
    r.Start();
    r.Type("zz");
    r.Keys({Ext(pc::scan::kF5)});
    EXPECT_EQ(r.Cells().substr(0, 2), "zz") << "F5 does nothing outside the health record";
  }
  {
    // F4: lower-case y keeps the file and the form; Y deletes and leaves.
    Rig r(FormKind::kGuardianData);
    r.disk.Put("REX.GRD", "old");
    r.Start();
    r.machine.Keys().Push("y");
    r.editor->ShowCursor();
    EXPECT_TRUE(r.editor->Turn(pc::Key{Ext(pc::scan::kF4)}));
    EXPECT_TRUE(r.disk.Has("REX.GRD"));
    EXPECT_EQ(r.Text(3, 56, 20), std::string(20, ' '));
    r.machine.Keys().Push("Y");
    EXPECT_FALSE(r.editor->Turn(pc::Key{Ext(pc::scan::kF4)}));
    EXPECT_FALSE(r.disk.Has("REX.GRD"));
  }
  {
    // A new form never saved: Y leaves it as a delete does.
    Rig r(FormKind::kHealthRecord);
    r.Start();
    r.machine.Keys().Push("Y");
    EXPECT_FALSE(r.editor->Turn(pc::Key{Ext(pc::scan::kF4)}));
  }
  for (int profile : {0, 2}) {
    // Help: the cursor comes back to its line; committed lines stay, the uncommitted change of
    // the current line is gone.
    Rig r(FormKind::kBirthCertificate, profile);
    r.Start();
    r.Keys({Ext(pc::scan::kDown)});
    r.Type("KEPT");
    r.Keys({kEnter});
    r.Type("DROPPED");
    r.machine.Keys().Push("x");
    r.Keys({Ext(pc::scan::kF3)});
    EXPECT_EQ(r.Line(), 3);
    EXPECT_EQ(r.editor->cursor.index, 1);
    EXPECT_EQ(r.editor->line_text[2].substr(0, 4), "KEPT");
    EXPECT_EQ(r.Cells(), std::string(22, ' '));
    EXPECT_EQ(r.editor->line_text[1].substr(0, 3), "REX") << "line 1 keeps what it holds";
    EXPECT_TRUE(r.machine.Keys().Empty()) << "the key that closed the panel is used up";
  }
}

TEST(EditHelp, PanelLinesInTextAndTheScreenComesBack) {
  for (FormKind kind : {FormKind::kHealthRecord, FormKind::kGuardianData}) {
    Rig r(FormKind::kHealthRecord);
    r.Start();
    const std::string before(reinterpret_cast<const char*>(r.machine.ActiveText().Data()), 4000);
    r.machine.Keys().Push("x");
    ShowEditHelp(r.kit.context, r.kit.chrome, kind);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.machine.ActiveText().Data()), 4000),
              before);
  }
  // What the panel shows, caught before the key arrives.
  class Snapshot final : public pc::Host {
   public:
    std::string screen;
    void Poll(pc::Machine& m) override {
      if (!screen.empty()) return;
      screen.assign(reinterpret_cast<const char*>(m.ActiveText().Data()), 4000);
      m.Keys().Push("x");
    }
    void WaitRetraces(pc::Machine&, std::uint32_t) override {}
  };
  for (FormKind kind : {FormKind::kHealthRecord, FormKind::kGuardianData}) {
    Snapshot host;
    MemoryDisk disk;
    testing::NullPrinter printer;
    pc::Machine machine(host, disk, printer);
    screens::Kit kit(machine);
    ShowEditHelp(kit.context, kit.chrome, kind);
    auto text = [&](int r, int c, int n) {
      std::string s;
      for (int i = 0; i < n; ++i)
        s += host.screen[static_cast<std::size_t>(((r - 1) * 80 + c - 1 + i) * 2)];
      return s;
    };
    EXPECT_EQ(text(7, 35, 13), "EDIT COMMANDS");
    EXPECT_EQ(text(8, 18, 34), kind == FormKind::kHealthRecord
                                   ? "Ctrl\x1A        Move right one column"
                                   : std::string(34, ' '));
    EXPECT_EQ(text(13, 18, 45), "[Home]       Move cursor to beginning of line");
    EXPECT_EQ(text(19, 18, 22), "Press Any Key or Click");
    EXPECT_EQ(host.screen[(18 * 80 + 17) * 2 + 1], 0x70);
    EXPECT_EQ(host.screen[(12 * 80 + 17) * 2 + 1], 0x3F);
  }
}

TEST(FormEditor, APrintoutIsNamedInTheProgramsOwnCharacters) {
  // The port turns code page 437 into the host's characters itself: a name handed over already
  // turned would be turned twice.
  MemoryDisk memory;
  Rig r(FormKind::kHealthRecord, 0, false, 1,
        "\x9a"
        "BER",
        &memory);
  r.Start();
  r.Keys({Ext(pc::scan::kF2)});
  EXPECT_EQ(r.printer.jobs, std::vector<std::string>{"\x9a"
                                                     "BER.HEA"});
}

TEST(FormEditor, FailedSaveAndPrintSayWhyOnTheFooterUntilTheNextKey) {
  using Fault = testing::FaultyDisk::Fault;
  struct Case {
    Fault fault;
    int profile;
    bool old_file;  // the disk holds an earlier REX.HEA
    std::string line;
  };
  for (const Case& c :
       {Case{Fault::kWrite, 0, true, "REX.HEA was not saved, the old file is kept (the disk is full)"},
        Case{Fault::kRename, -1, true, "REX.HEA was not saved, the old file is kept (access denied)"},
        Case{Fault::kCreate, 0, true, "REX.HEA was not saved, the old file is kept (access denied)"},
        Case{Fault::kWrite, 0, false, "REX.HEA was not saved (the disk is full)"},
        Case{Fault::kCreate, -1, false, "REX.HEA was not saved (access denied)"}}) {
    SCOPED_TRACE(c.line);
    const int profile = c.profile;
    MemoryDisk memory;
    if (c.old_file) memory.Put("REX.HEA", "old");
    testing::FaultyDisk faulty(memory);
    faulty.fault = c.fault;
    Rig r(FormKind::kHealthRecord, profile, false, 1, "REX", &faulty);
    r.Start();
    r.Type("ABC");
    r.Keys({Ext(pc::scan::kF1)});
    EXPECT_EQ(r.Text(24, 4, 75), c.line + std::string(75 - c.line.size(), ' '));
    EXPECT_EQ(r.Attr(24, 4), profile == 0 ? 0x9F : 0x07);
    EXPECT_EQ(r.Cells(), "ABC      ") << "the form keeps what was typed";
    EXPECT_EQ(memory.Get("REX.HEA"), c.old_file ? "old" : "");
    EXPECT_EQ(memory.Names(), c.old_file ? std::vector<std::string>{"REX.HEA"}
                                         : std::vector<std::string>{});
    r.Type("D");
    EXPECT_EQ(r.Text(24, 4, 15), "F1 -> Save Data");
    EXPECT_EQ(r.Cells(), "ABCD     ");
    // Leaving asks; Y tries the save again, and when it fails the form stays with the line.
    r.machine.Keys().Push("y");
    r.editor->ShowCursor();
    EXPECT_TRUE(r.editor->Turn(pc::Key{"\x1b"}));
    EXPECT_EQ(r.Text(24, 4, static_cast<int>(c.line.size())), c.line);
    EXPECT_EQ(r.editor->line_text[1], "ABCD     ");
    // The printer's answer shows the same way; the printout is one job named after the file.
    r.printer.reply = "No printer found: the printout went to REX-HEA.pdf";
    r.Keys({Ext(pc::scan::kF2)});
    EXPECT_EQ(r.Text(24, 4, static_cast<int>(r.printer.reply.size())), r.printer.reply);
    EXPECT_EQ(r.printer.jobs, std::vector<std::string>{"REX.HEA"});
    EXPECT_FALSE(r.printer.bytes.empty());
    r.Keys({Ext(pc::scan::kLeft)});
    EXPECT_EQ(r.Text(24, 4, 15), "F1 -> Save Data");
  }
}

}  // namespace
}  // namespace veldo::documents
