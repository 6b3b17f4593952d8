#pragma once

// Test support: an emulated PC on the headless host, a scratch directory, and a whole program
// driven by a script of steps.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/launch.h"
#include "host/common/directory_disk.h"
#include "host/headless/headless_host.h"
#include "shell/program.h"

namespace veldo::testing {

// A fresh directory under the system's temporary directory, removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veldo-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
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
    for (const auto& entry : std::filesystem::directory_iterator(VELDO_DATA_DIR)) {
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
  std::string error;
  for (const auto& w : words) {
    if (!host::ParseStep(w, steps, error)) throw std::runtime_error(error);
  }
  return steps;
}

// A machine on the headless host over a directory; nothing runs until the caller says so.
struct Rig {
  explicit Rig(const std::string& dir, std::vector<host::Step> steps = {}, bool mouse = false,
               int profile = 0)
      : disk(dir), headless(std::move(steps), out, 200000), machine(headless, disk, printer) {
    shell::SetupRecord setup{0, "C:", profile};
    app::ConfigureMachine(machine, setup);
    if (mouse) machine.Mouse().Install(2);
  }
  std::ostringstream out;
  host::DirectoryDisk disk;
  host::FilePrinter printer;
  host::HeadlessHost headless;
  pc::Machine machine;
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
  shell::Program program(rig.machine);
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

}  // namespace veldo::testing
