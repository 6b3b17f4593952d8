// SPDX-License-Identifier: GPL-3.0-or-later
// veldo: the guide for dog owners, in the terminal (text profiles) or in a window (graphics).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "app/home.h"
#include "app/launch.h"
#include "app/setup.h"
#include "app/setup_step.h"
#include "app/window_module.h"
#include "host/core/address_sanitizer.h"
#include "host/disk/directory_disk.h"
#include "host/print/pdf_loader.h"
#include "host/print/print_spooler.h"
#include "host/terminal/terminal_host.h"
#include "host/terminal/terminal_probe.h"

#ifndef VELDO_INSTALL_DATADIR
#define VELDO_INSTALL_DATADIR ""
#endif

#if VELDO_ADDRESS_SANITIZER
// In the sanitizer builds: the system's message bus library, which the window's video library
// loads, keeps one buffer of its own until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  // The leak checker finds this function by its name, hence the C linkage, and ignores each leak
  // whose call stack passes through the named library. Leaks with no such frame are still
  // reported.
  return "leak:libdbus-1.so\n";
}
extern "C" const char* __lsan_default_options() {
  // Keeps the checker from listing the suppressions it matched, so a run with only the known leak
  // adds nothing to the output.
  return "print_suppressions=0";
}
#endif

namespace {

constexpr const char* kProgram = "veldo";

// ParseOptions prints this for --help. An option added to or removed from its reader list has to
// be changed here too, as nothing ties the two together.
constexpr const char* kHelp =
    "Usage: veldo [OPTION]...\n"
    "       veldo --setup [--profile N]\n"
    "A full-screen guide for dog owners, in the terminal (the text profiles) or in a\n"
    "window (the graphics profiles).\n"
    "\n"
    "  --setup          choose the display and write SETUP.DAT (asks in the terminal)\n"
    "  --profile N      the display: -1 monochrome text, 0 colour text, 1 EGA window,\n"
    "                   2 VGA window; with --setup it is written without asking,\n"
    "                   else it is used for this run only\n"
    "  --mouse          use the mouse in the terminal (off there by default)\n"
    "  --no-mouse       no mouse in the window (on there by default)\n"
    "  --printer FILE   append the printer's raw bytes to FILE instead of printing\n"
    "                   (e.g. /dev/usb/lp0)\n"
    "  --printer none   print nothing\n"
    "  --printouts DIR  make the PDFs of the printouts in DIR\n"
    "  -h, --help       show this help and exit\n"
    "  --version        show the version and exit\n"
    "\n"
    "VELDO works in the current directory when it holds a SETUP.DAT, else in its own\n"
    "directory ($VELDO_HOME, else $XDG_DATA_HOME/veldo, else ~/.local/share/veldo),\n"
    "made ready from the installed data on every start. SETUP.DAT holds three items:\n"
    "a reserved number, the picture directory and the display profile: 0,\"C:\",0\n"
    "\n"
    "Without a mouse every screen is used with the arrow keys, ENTER, ESC and letter\n"
    "keys; VELDO_MOUSE=1 or 0 turns the mouse on or off for every start. Printing a\n"
    "form (F2) sends it to the default printer with lp when one is set up, and also\n"
    "to a new PDF named after the document (REX-HEA.pdf, then REX-HEA-2.pdf, ...) in\n"
    "the folder VELDO of the documents folder (XDG_DOCUMENTS_DIR, else ~/Documents),\n"
    "else in the working directory.\n"
    "\n"
    "The manual: man veldo\n";

// What the command line settled, filled in by ParseOptions and constant for the rest of main. The
// optional members tell "not given" from a real value: profile 0 is colour text and mouse false is
// a refusal, so neither could serve as the mark for unset.
struct Options {
  bool setup = false;
  std::optional<int> profile;
  veldo::host::PrintRoute printer;
  std::string printouts;      // empty: the documents folder
  std::optional<bool> mouse;  // unset: each host's default
};

// Whether the person asked for the mouse with VELDO_MOUSE=1 or 0; exits on any other value.
std::optional<bool> MouseFromEnvironment() {
  // An empty variable counts as unset, so VELDO_MOUSE= leaves each host its default, while
  // VELDO_MOUSE=yes ends the program with status 2.
  const char* value = std::getenv("VELDO_MOUSE");
  if (value == nullptr || *value == '\0') return std::nullopt;
  if (std::strcmp(value, "1") == 0 || std::strcmp(value, "0") == 0) return value[0] == '1';
  std::cerr << "veldo: VELDO_MOUSE must be 1 (mouse on) or 0 (mouse off)\n";
  std::exit(2);
}

// Parses the command line; exits on --help, --version and errors.
Options ParseOptions(int argc, char** argv) {
  using veldo::app::Argument;
  Options options;
  veldo::app::ArgumentReader reader(argc, argv,
                                    {{"--help"},
                                     {"-h"},
                                     {"--version"},
                                     {"--setup"},
                                     {"--profile", true},
                                     {"--mouse"},
                                     {"--no-mouse"},
                                     {"--printer", true},
                                     {"--printouts", true}});
  // Arguments are acted on in order, so the first one that exits wins: --help --profile 9 shows
  // the help, --profile 9 --help reports the bad profile. A repeated option keeps its last value.
  for (Argument arg = reader.Next(); arg.kind != Argument::Kind::kEnd; arg = reader.Next()) {
    if (arg.kind == Argument::Kind::kError) std::exit(veldo::app::UsageError(kProgram, arg.value));
    if (arg.kind == Argument::Kind::kOperand) {
      std::exit(veldo::app::UsageError(kProgram, "unexpected argument '" + arg.value + "'"));
    }
    if (arg.name == "--help" || arg.name == "-h") {
      std::exit(veldo::app::WriteOut(kProgram, kHelp));
    } else if (arg.name == "--version") {
      std::exit(veldo::app::WriteOut(kProgram, veldo::app::VersionText(kProgram)));
    } else if (arg.name == "--setup") {
      options.setup = true;
    } else if (arg.name == "--profile") {
      options.profile = veldo::app::ParseProfile(arg.value);
      if (!options.profile) {
        std::exit(veldo::app::UsageError(
            kProgram, "--profile must be -1, 0, 1 or 2, not '" + arg.value + "'"));
      }
    } else if (arg.name == "--mouse" || arg.name == "--no-mouse") {
      options.mouse = arg.name == "--mouse";
    } else if (arg.name == "--printer") {
      if (arg.value.empty()) {
        std::exit(veldo::app::UsageError(kProgram, "--printer needs a file name or none"));
      }
      options.printer = veldo::host::RouteFromArgument(arg.value);
    } else if (arg.name == "--printouts") {
      if (arg.value.empty()) {
        std::exit(veldo::app::UsageError(kProgram, "--printouts needs a directory"));
      }
      // Taken from where the person typed it, before the program enters its own directory.
      std::error_code ec;
      // Example: started in /tmp/a, --printouts ../b becomes /tmp/b. The .. is removed from the
      // text alone, without looking at the disk; if the absolute path cannot be made, the typed
      // text is kept.
      const std::filesystem::path dir = std::filesystem::absolute(arg.value, ec);
      options.printouts = ec ? arg.value : dir.lexically_normal().string();
    }
  }
  // An option says it for this start; the environment for every start.
  if (!options.mouse) options.mouse = MouseFromEnvironment();
  return options;
}

// Linux names the running program's file through this link. Gives an empty string when the link
// cannot be read.
std::string ExecutablePath() {
  char path[4096];
  // readlink writes no terminator, so the string is built from the returned length; the -1 of a
  // failure does not pass the n > 0 test.
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

// Gathers what the set-up step needs to know about the terminal and the window. main calls it only
// on the set-up path, because asking about the window opens the window module, which an ordinary
// text start does without.
veldo::app::DisplayFacts ProbeDisplays() {
  const veldo::host::TerminalFacts terminal = veldo::host::ProbeTerminal();
  veldo::app::DisplayFacts facts;
  facts.terminal = terminal.present;
  facts.dumb_terminal = terminal.dumb;
  facts.columns = terminal.columns;
  facts.rows = terminal.rows;
  facts.colours = terminal.colours;
  facts.window_installed = veldo::app::WindowModuleInstalled();
  facts.graphical_display = facts.window_installed && veldo::app::GraphicalDisplayPresent();
  return facts;
}

// The first two items to keep when SETUP.DAT is written: the current file's, else the shipped
// file's, else the shipped values.
veldo::app::SetupRecord BaseRecord(veldo::pc::Disk& disk, const std::string& installed) {
  using namespace veldo;
  // A file that is missing or cannot be read falls through to the next source.
  if (const auto current = app::ReadSetup(disk)) return *current;
  if (!installed.empty()) {
    host::DirectoryDisk shipped(installed);
    if (const auto record = app::ReadSetup(shipped)) return *record;
  }
  return {0, "C:", 0};
}

}  // namespace

// Settles the options, the working directory, the settings and then the host, in that order, as
// each step builds on those before it. Failures to start give status 2.
int main(int argc, char** argv) {
  using namespace veldo;
  const Options options = ParseOptions(argc, argv);

  const std::string installed = app::InstalledData(ExecutablePath(), VELDO_INSTALL_DATADIR);
  const auto place = app::ChooseWorkingDirectory(std::getenv, installed);
  if (!place) {
    std::cerr << "veldo: cannot start: " << place.Error() << "\n";
    return 2;
  }
  // From here on relative paths mean the chosen directory, which is why the disk below is opened
  // on "." and the first-start check looks there too.
  if (place->path != "." && ::chdir(place->path.c_str()) != 0) {
    std::cerr << "veldo: cannot start: cannot enter " << place->path << "\n";
    return 2;
  }
  const std::string where = place->per_user ? place->path : "the current directory";
  host::DirectoryDisk disk(".");
  if (!disk.Usable()) {
    std::cerr << "veldo: cannot start: " << where << " cannot be read\n";
    return 2;
  }

  // SETUP.DAT: written by the set-up step, which a first start in the per-user directory offers.
  if (options.setup || (place->per_user && !app::HasSetup("."))) {
    // Read apart from the base record: a failed result means there is no current profile to pass
    // on, while BaseRecord still finds values for the first two items.
    const pc::Result<app::SetupRecord> current = app::ReadSetup(disk);
    const app::SetupRecord base = BaseRecord(disk, installed);
    const app::DisplayFacts facts = ProbeDisplays();
    // With --setup the profile from the command line is passed on, or left unset so that it is
    // asked for. On a first start --profile is not passed on, so it stays a choice for this run;
    // without a terminal to ask in, the suggested profile is used.
    std::optional<int> profile = options.setup ? options.profile : std::nullopt;
    if (!options.setup && !facts.terminal) profile = app::SuggestedProfile(facts);
    if (!options.setup && facts.terminal) {
      std::cout << "VELDO starts for the first time here.\n\n";
    }
    const int status = app::RunSetupCommand(
        place->path, base, current ? std::optional<int>(current->display_profile) : std::nullopt,
        profile, facts, std::cin, std::cout);
    // --setup ends here whatever the outcome; a first start goes on to the program once the set-up
    // step has succeeded.
    if (options.setup || status != 0) return status;
  }

  // Read anew, since the set-up step may just have written the file.
  const pc::Result<app::SetupRecord> read = app::ReadSetup(disk);
  if (!read) {
    std::cerr << "veldo: cannot start: " << read.Error() << " (in " << where << ")\n";
    return 2;
  }
  app::SetupRecord setup = *read;
  // Changes only the copy in memory; SETUP.DAT keeps its own profile.
  if (options.profile) setup.display_profile = *options.profile;
  host::PrintSpooler printer(
      host::SettingsFromEnvironment(options.printer, host::PdfFromModule(), options.printouts));
  // Profiles 1 and 2 open a window; -1 and 0 go on to the terminal host below.
  if (setup.display_profile > 0) {
    return app::RunInWindow(disk, printer, setup, options.mouse.value_or(true));
  }
  host::TerminalHost terminal(options.mouse.value_or(false));
  return app::RunOn(terminal, disk, printer, setup, "");
}
