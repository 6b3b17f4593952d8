// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Test support: an emulated PC on the headless host, a scratch directory, and a whole program
// driven by a script of steps.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "app/launch.h"
#include "app/program.h"
#include "host/disk/directory_disk.h"
#include "host/headless/headless_host.h"
#include "support/stubs.h"

namespace veldo::testing {

// A fresh directory under the system's temporary directory, removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veldo-test-XXXXXX").string();
    // Without its directory a test would read and write somewhere else: it stops here instead.
    const char* made = mkdtemp(pattern.data());
    if (made == nullptr) {
      throw std::system_error(errno, std::generic_category(), "cannot make " + pattern);
    }
    path_ = made;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ + "/" + name, std::ios::binary) << bytes;
  }
  // Copies the shipped data files here.
  void CopyShippedData() const {
    // The files the program reads; data/art holds the picture descriptions, not shipped data.
    for (const auto& entry : std::filesystem::directory_iterator(VELDO_DATA_DIR)) {
      if (!entry.is_regular_file()) continue;
      std::filesystem::copy_file(entry.path(), path_ + "/" + entry.path().filename().string(),
                                 std::filesystem::copy_options::overwrite_existing);
    }
  }

 private:
  std::string path_;
};

// Quoted lines with CR LF, as the data files hold them.
inline std::string QuotedLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += "\"" + l + "\"\r\n";
  return out;
}

inline std::vector<host::Step> Steps(const std::vector<std::string>& words) {
  std::vector<host::Step> steps;
  for (const auto& w : words) {
    if (const auto parsed = host::ParseStep(w, steps); !parsed) {
      throw std::runtime_error(parsed.Error());
    }
  }
  return steps;
}

// A machine on the headless host over a directory; nothing runs until the caller says so.
struct Rig {
  explicit Rig(const std::string& dir, std::vector<host::Step> steps = {}, bool mouse = false,
               int profile = 0)
      : disk(dir), headless(std::move(steps), out, 200000), machine(headless, disk, printer) {
    app::SetupRecord setup{0, "C:", profile};
    app::ConfigureMachine(machine, setup);
    if (mouse) machine.Mouse().Install(2);
  }
  std::ostringstream out;
  host::DirectoryDisk disk;
  host::FilePrinter printer;
  host::HeadlessHost headless;
  pc::Machine machine;
};

// The whole program on a copy of the shipped data, over a host of the test's own.
struct ProgramOn {
  ProgramOn(pc::Host& host, int display_profile, bool mouse)
      : profile(display_profile), disk(dir.Path()), machine(host, disk, printer) {
    dir.CopyShippedData();
    app::ConfigureMachine(machine, {0, "C:", profile});
    if (mouse) machine.Mouse().Install(2);
    program = std::make_unique<app::Program>(machine);
  }
  int Run() { return program->Run({0, "C:", profile}); }

  int profile;
  ScratchDir dir;
  host::DirectoryDisk disk;
  host::FilePrinter printer;
  pc::Machine machine;
  std::unique_ptr<app::Program> program;
};

// Runs the whole program on the shipped data with a script; the output of its output steps and
// the final dump come back as text.
struct RunResult {
  int status = 0;
  std::string output;
  std::string screen;      // the text screen at the end
  std::string attributes;  // its attributes
};

inline RunResult RunProgram(const std::vector<std::string>& words, int profile = 0,
                            bool mouse = false) {
  ScratchDir dir;
  dir.CopyShippedData();
  Rig rig(dir.Path(), Steps(words), mouse, profile);
  app::Program program(rig.machine);
  RunResult r;
  r.status = program.Run({0, "C:", profile});
  rig.headless.FinalDump(rig.machine);
  r.output = rig.out.str();
  r.screen = host::HeadlessHost::DumpText(rig.machine);
  r.attributes = host::HeadlessHost::DumpAttributes(rig.machine);
  return r;
}

// Row r (1-based) of a dump.
inline std::string Row(const std::string& dump, int row) {
  std::istringstream in(dump);
  std::string line;
  for (int i = 1; i <= row && std::getline(in, line); ++i) {
  }
  return line;
}

// One run of the whole program on a copy of the shipped data. The machine and the program keep
// their state after the script ran out, so a test looks at the screen where the script left it.
class Session {
 public:
  Session() { dir.CopyShippedData(); }
  Session& Run(const std::vector<std::string>& words, int profile = 0, bool mouse = false) {
    rig = std::make_unique<Rig>(dir.Path(), Steps(words), mouse, profile);
    program = std::make_unique<app::Program>(rig->machine);
    status = program->Run({0, picture_directory, profile});
    // The program ended by itself (Q) when steps were left untaken.
    quit = !rig->headless.Finished();
    return *this;
  }
  // Raw code page 437 text of row r from column c, n cells.
  std::string Text(int row, int column, int length) const {
    return CellText(rig->machine.ActiveText(), row, column, length);
  }
  int Attr(int row, int column) const { return CellAttr(rig->machine.ActiveText(), row, column); }
  int Pixel(int x, int y) const { return rig->machine.Display().Pixel(x, y); }
  // The colours found in a rectangle of pixels, both corners included.
  std::set<int> Colours(int x1, int y1, int x2, int y2) const {
    std::set<int> found;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) found.insert(Pixel(x, y));
    }
    return found;
  }
  // The visible text page: characters and attributes of all 2000 cells.
  std::string TextScreen() const {
    const std::uint8_t* p = rig->machine.ActiveText().Data();
    return std::string(reinterpret_cast<const char*>(p), 4000);
  }
  std::vector<int> Pixels() const {
    const pc::PlanarDisplay& display = rig->machine.Display();
    std::vector<int> all(640 * 350);
    std::array<std::uint8_t, 640> row;
    for (int y = 0; y < 350; ++y) {
      // A row of the page at once, as Pixel reads it one at a time.
      display.ReadIndexed(display.PageOffset() + y * pc::PlanarDisplay::kBytesPerRow, 80,
                          row.data());
      std::copy(row.begin(), row.end(), all.begin() + y * 640);
    }
    return all;
  }
  int State() const { return screens::Number(program->kit.context.screen); }
  int Highlight() const { return program->kit.menu.Highlight(); }
  int Page() const { return program->advisor.Results().page; }
  int Answer(int q) const { return program->advisor.answers.Get(q); }
  std::vector<int> Answers() const {
    std::vector<int> a;
    for (int q = 1; q <= 6; ++q) a.push_back(Answer(q));
    return a;
  }

  ScratchDir dir;
  // The picture directory of the settings the program starts with.
  std::string picture_directory = "C:";
  std::unique_ptr<Rig> rig;
  std::unique_ptr<app::Program> program;
  int status = -1;
  bool quit = false;
};

// The display names of breeds 1 to 49 as the shipped data gives them (element 0 empty).
inline std::vector<std::string> ShippedBreedNames() {
  std::ifstream in(std::string(VELDO_DATA_DIR) + "/BRNAMES.DAT", std::ios::binary);
  std::vector<std::string> names(1);
  for (std::string line; std::getline(in, line);) names.push_back(line.substr(1, line.size() - 3));
  names.resize(49);
  names.push_back("BICHON FRISE");
  return names;
}

// Script pieces.
// Past the start-up prompt.
inline const std::vector<std::string> kStart = {"ENTER"};
inline std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> words;
  for (const auto& p : parts) words.insert(words.end(), p.begin(), p.end());
  return words;
}
inline std::vector<std::string> Times(int n, const std::string& word) {
  return std::vector<std::string>(static_cast<std::size_t>(n), word);
}
// Keyboard: item k of the current menu (the highlight starts on item 1).
inline std::vector<std::string> Pick(int k) {
  std::vector<std::string> words(static_cast<std::size_t>(k - 1), "DOWN");
  words.push_back("ENTER");
  return words;
}
inline std::string Repeat(char c, int n) {
  return std::string(static_cast<std::size_t>(n), c);
}

}  // namespace veldo::testing
