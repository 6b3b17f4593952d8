// SPDX-License-Identifier: GPL-3.0-or-later
// veldo-run: runs VELDO on the headless host from a script of steps.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/launch.h"
#include "app/program.h"
#include "app/setup.h"
#include "host/disk/directory_disk.h"
#include "host/headless/headless_host.h"
#include "host/headless/script_reader.h"

namespace {

constexpr const char* kUsage =
    "usage: veldo-run [--dir DIR] [--profile N] [--mouse] [--printer FILE] [--max-polls N]\n"
    "                 [--steps FILE|-] [--] STEP...\n"
    "  --steps FILE reads more steps from FILE (- standard input) as they are taken, after\n"
    "  those of the command line: words separated by blanks, type:TEXT to the line's end\n"
    "  keys:   ENTER ESC BS TAB SPACE UP DOWN LEFT RIGHT HOME END INS DEL PGUP PGDN F1..F10\n"
    "          SHIFT-TAB CTRL-LEFT CTRL-RIGHT CTRL-HOME CTRL-END  type:TEXT  key:N  ext:N\n"
    "  mouse:  move:X,Y  click:left:X,Y  click:right:X,Y  down:left:X,Y  down:right:X,Y\n"
    "          up:left  up:right  cell:left:ROW,COL  cell:right:ROW,COL\n"
    "  other:  idle:N  dump  attrs  shot:FILE  pixel:X,Y  screen\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace veldo;
  std::string dir = ".";
  std::string printer;
  bool mouse = false;
  bool have_profile = false;
  int profile = 0;
  long max_polls = 1000000;
  std::vector<host::Step> steps;
  std::string steps_file;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](const char* name) -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "veldo-run: " << name << " needs a value\n" << kUsage;
        std::exit(2);
      }
      return argv[++i];
    };
    if (options_done) {
      if (const pc::Result<> parsed = host::ParseStep(arg, steps); !parsed) {
        std::cerr << "veldo-run: " << parsed.Error() << "\n" << kUsage;
        return 2;
      }
    } else if (arg == "--") {
      options_done = true;
    } else if (arg == "--steps") {
      steps_file = value("--steps");
    } else if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--dir") {
      dir = value("--dir");
    } else if (arg == "--profile") {
      const std::optional<int> given = app::ParseProfile(value("--profile"));
      if (!given) {
        std::cerr << "veldo-run: --profile must be -1, 0, 1 or 2\n";
        return 2;
      }
      profile = *given;
      have_profile = true;
    } else if (arg == "--mouse") {
      mouse = true;
    } else if (arg == "--printer") {
      printer = value("--printer");
    } else if (arg == "--max-polls") {
      max_polls = std::strtol(value("--max-polls").c_str(), nullptr, 10);
      if (max_polls <= 0) max_polls = 1;
    } else {
      if (const pc::Result<> parsed = host::ParseStep(arg, steps); !parsed) {
        std::cerr << "veldo-run: " << parsed.Error() << "\n" << kUsage;
        return 2;
      }
    }
  }

  // Without a mouse no mouse step could ever be taken: say so now rather than time out later.
  if (!mouse) {
    for (const host::Step& step : steps) {
      if (step.kind == host::Step::Kind::kMove || step.kind == host::Step::Kind::kClick ||
          step.kind == host::Step::Kind::kDown || step.kind == host::Step::Kind::kUp) {
        std::cerr << "veldo-run: step '" << step.text << "' needs --mouse\n" << kUsage;
        return 2;
      }
    }
  }

  host::DirectoryDisk disk(dir);
  if (!disk.Usable()) {
    std::cerr << "veldo-run: cannot open the directory " << dir << "\n";
    return 2;
  }
  app::SetupRecord setup{0, "C:", profile};
  if (const pc::Result<app::SetupRecord> read = app::ReadSetup(disk)) {
    setup = *read;
  } else if (!have_profile) {
    std::cerr << "veldo-run: " << read.Error() << " (in " << dir << ")\n";
    return 2;
  }
  if (have_profile) setup.display_profile = profile;

  // Steps from a file or standard input are read as the program takes them.
  std::ifstream steps_stream;
  std::unique_ptr<host::ScriptReader> script;
  if (!steps_file.empty()) {
    std::istream* in = &std::cin;
    if (steps_file != "-") {
      steps_stream.open(steps_file);
      if (!steps_stream) {
        std::cerr << "veldo-run: cannot open the steps file " << steps_file << "\n";
        return 2;
      }
      in = &steps_stream;
    }
    script = std::make_unique<host::ScriptReader>(
        *in, steps_file == "-" ? std::string("standard input") : steps_file);
  }

  host::FilePrinter printer_port(printer);
  host::HeadlessHost headless(std::move(steps), std::cout, max_polls);
  if (script) {
    headless.SetSource([&script](std::vector<host::Step>& more) { return script->Next(more); });
  }
  pc::Machine machine(headless, disk, printer_port);
  app::ConfigureMachine(machine, setup);
  if (mouse) machine.Mouse().Install(2);
  app::Program program(machine);
  headless.SetScreenProbe([&program] { return screens::Number(program.kit.context.screen); });
  int status = 0;
  try {
    status = program.Run(setup);
  } catch (const host::StepTimeout& timeout) {
    std::cerr << "veldo-run: step '" << timeout.step << "' was not taken within " << max_polls
              << " polls\n";
    return 3;
  } catch (const host::ScriptError& error) {
    std::cout.flush();
    std::cerr << "veldo-run: " << error.message << "\n";
    return 2;
  }
  headless.FinalDump(machine);
  return status;
}
