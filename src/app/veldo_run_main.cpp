// SPDX-License-Identifier: GPL-3.0-or-later
// veldo-run: runs VELDO on the headless host from a script of steps.
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/launch.h"
#include "app/program.h"
#include "app/setup.h"
#include "host/disk/directory_disk.h"
#include "host/headless/headless_host.h"
#include "host/headless/script_reader.h"

namespace {

constexpr const char* kProgram = "veldo-run";

constexpr const char* kUsage =
    "Usage: veldo-run [OPTION]... [--] STEP...\n"
    "Runs VELDO on a headless screen from a script of steps, for tests, reviews and\n"
    "screenshots; prints a final dump of the screen when the steps run out.\n"
    "\n"
    "  --dir DIR        the program's working directory (default: the current one)\n"
    "  --profile N      the display profile instead of SETUP.DAT's: -1, 0, 1 or 2\n"
    "  --mouse          give the program a two-button mouse (the mouse steps need it)\n"
    "  --printer FILE   append what is printed to FILE\n"
    "  --max-polls N    end with status 3 when a step is not taken within N polls\n"
    "                   (default 1000000)\n"
    "  --steps FILE     more steps from FILE (- standard input), read as they are\n"
    "                   taken: words separated by blanks, type:TEXT to the line's end\n"
    "  -h, --help       show this help and exit\n"
    "  --version        show the version and exit\n"
    "\n"
    "Steps:\n"
    "  keys:   ENTER ESC BS TAB SHIFT-TAB SPACE UP DOWN LEFT RIGHT HOME END INS DEL\n"
    "          PGUP PGDN F1..F10 CTRL-LEFT CTRL-RIGHT CTRL-HOME CTRL-END\n"
    "          type:TEXT  key:N  ext:N\n"
    "  mouse:  move:X,Y  click:left:X,Y  click:right:X,Y  down:left:X,Y  up:left\n"
    "          down:right:X,Y  up:right  cell:left:ROW,COL  cell:right:ROW,COL\n"
    "  other:  idle:N  dump  attrs  shot:FILE  pixel:X,Y  screen\n"
    "\n"
    "The manual: man veldo-run\n";

}  // namespace

// Gathers the options and steps, makes the disk, the settings, the headless host and the machine,
// then runs the program to its end. Status 2 is for a directory, setting or script that cannot be
// used, 3 for a step that was not taken; a completed run returns the program's own status.
int main(int argc, char** argv) {
  using namespace veldo;
  std::string dir = ".";
  std::string printer;
  bool mouse = false;
  // Kept apart from profile, whose 0 is also a valid choice; it decides later whether an
  // unreadable SETUP.DAT is an error.
  bool have_profile = false;
  int profile = 0;
  long max_polls = 1000000;
  std::vector<host::Step> steps;
  std::string steps_file;
  app::ArgumentReader reader(argc, argv,
                             {{"--help"},
                              {"-h"},
                              {"--version"},
                              {"--dir", true},
                              {"--profile", true},
                              {"--mouse"},
                              {"--printer", true},
                              {"--max-polls", true},
                              {"--steps", true}});
  for (app::Argument arg = reader.Next(); arg.kind != app::Argument::Kind::kEnd;
       arg = reader.Next()) {
    if (arg.kind == app::Argument::Kind::kError) return app::UsageError(kProgram, arg.value);
    if (arg.kind == app::Argument::Kind::kOperand) {
      // Steps are appended in the order of the arguments; the first one that does not parse ends
      // the run before the program starts.
      if (const pc::Result<> parsed = host::ParseStep(arg.value, steps); !parsed) {
        return app::UsageError(kProgram, parsed.Error());
      }
    } else if (arg.name == "--help" || arg.name == "-h") {
      return app::WriteOut(kProgram, kUsage);
    } else if (arg.name == "--version") {
      return app::WriteOut(kProgram, app::VersionText(kProgram));
    } else if (arg.name == "--steps") {
      steps_file = arg.value;
    } else if (arg.name == "--dir") {
      dir = arg.value;
    } else if (arg.name == "--profile") {
      const std::optional<int> given = app::ParseProfile(arg.value);
      if (!given) {
        return app::UsageError(kProgram,
                               "--profile must be -1, 0, 1 or 2, not '" + arg.value + "'");
      }
      profile = *given;
      have_profile = true;
    } else if (arg.name == "--mouse") {
      mouse = true;
    } else if (arg.name == "--printer") {
      printer = arg.value;
    } else if (arg.name == "--max-polls") {
      char* end = nullptr;
      errno = 0;
      // strtol stops at the first character it cannot use, so 10x leaves end at x and is refused.
      // errno is cleared beforehand because strtol sets it on overflow but never resets it, and a
      // stale value would look like an overflow.
      max_polls = std::strtol(arg.value.c_str(), &end, 10);
      if (arg.value.empty() || *end != '\0' || errno != 0 || max_polls <= 0) {
        return app::UsageError(kProgram,
                               "--max-polls must be a positive number, not '" + arg.value + "'");
      }
    }
  }

  // Without a mouse no mouse step could ever be taken: say so now rather than time out later.
  if (!mouse) {
    // Only steps given as arguments can be checked here; those of --steps are not read yet.
    for (const host::Step& step : steps) {
      if (step.kind == host::Step::Kind::kMove || step.kind == host::Step::Kind::kClick ||
          step.kind == host::Step::Kind::kDown || step.kind == host::Step::Kind::kUp) {
        return app::UsageError(kProgram, "step '" + step.text + "' needs --mouse");
      }
    }
  }

  // The process itself does not change directory, so a relative path given to --steps still starts
  // from where the command was typed.
  host::DirectoryDisk disk(dir);
  if (!disk.Usable()) {
    std::cerr << "veldo-run: cannot open the directory " << dir << "\n";
    return 2;
  }
  // Used as it stands when SETUP.DAT cannot be read but --profile was given; without --profile the
  // same failure ends the run.
  app::SetupRecord setup{0, "C:", profile};
  if (const pc::Result<app::SetupRecord> read = app::ReadSetup(disk)) {
    setup = *read;
  } else if (!have_profile) {
    std::cerr << "veldo-run: " << read.Error() << " (in " << dir << ")\n";
    return 2;
  }
  // Comes after the read, which would otherwise overwrite the chosen profile.
  if (have_profile) setup.display_profile = profile;

  // Steps from a file or standard input are read as the program takes them.
  std::ifstream steps_stream;
  // Declared before the host, as is the stream it reads from: objects are destroyed in reverse
  // order, so both outlive the host, which holds a callback to the reader.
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
  // Takes over the steps, so the mouse check above, which walks through them, has to come first.
  host::HeadlessHost headless(std::move(steps), std::cout, max_polls);
  if (script) {
    // Set only when --steps was given; without a source the host has just the steps it was built
    // with.
    headless.SetSource([&script](std::vector<host::Step>& more) { return script->Next(more); });
  }
  pc::Machine machine(headless, disk, printer_port);
  app::ConfigureMachine(machine, setup);
  if (mouse) machine.Mouse().Install(2);
  app::Program program(machine);
  // Set only now because the probe refers to the program, which needs the machine, which in turn
  // needs the host.
  headless.SetScreenProbe([&program] { return screens::Number(program.kit.context.screen); });
  int status = 0;
  try {
    status = program.Run(setup);
  } catch (const host::StepTimeout& timeout) {
    std::cerr << "veldo-run: step '" << timeout.step << "' was not taken within " << max_polls
              << " polls\n";
    // A status of its own lets a caller tell a step that timed out from a start that failed.
    return 3;
  } catch (const host::ScriptError& error) {
    // Writes out the dumps made so far before the message, since standard error is not buffered
    // and could otherwise overtake them.
    std::cout.flush();
    std::cerr << "veldo-run: " << error.message << "\n";
    return 2;
  }
  // Reached only when the run ended normally; after a timeout or a script error no final dump is
  // printed.
  headless.FinalDump(machine);
  return status;
}
