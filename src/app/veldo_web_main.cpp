// SPDX-License-Identifier: GPL-3.0-or-later
// veldo in a web browser: the program on a canvas, its directory kept in the browser's storage.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/launch.h"
#include "app/setup.h"
#include "host/disk/directory_disk.h"
#include "host/web/browser_page.h"
#include "host/web/web_host.h"
#include "host/web/web_storage.h"

namespace {

// The program's directory in the page's memory (the page keeps a copy of the user's files in
// the browser's storage), and where the shipped files are packed.
constexpr const char* kWorkDirectory = "/work";
constexpr const char* kShippedDirectory = "/shipped";

}  // namespace

int main(int argc, char** argv) {
  using namespace veldo;
  // The page passes the profile it shows (--profile N) and whether the mouse is on.
  int profile = 0;
  bool have_profile = false;
  bool mouse_set = false;
  bool mouse = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--profile" && i + 1 < argc) {
      const std::optional<int> given = veldo::app::ParseProfile(argv[++i]);
      have_profile = given.has_value();
      if (given) profile = *given;
    } else if (arg == "--mouse" || arg == "--no-mouse") {
      mouse_set = true;
      mouse = arg == "--mouse";
    }
  }

  host::OpenBrowserStorage(kWorkDirectory, kShippedDirectory);
  host::DirectoryDisk directory(kWorkDirectory);
  host::SavingDisk disk(directory, [] { host::SaveBrowserDirectory(); });
  pc::Result<app::SetupRecord> setup = app::ReadSetup(disk);
  if (!setup) {
    // A stored setting that cannot be read would stop the page at every visit: the shipped one
    // takes its place, and the page says so once.
    const std::string why = setup.Error();
    std::error_code error;
    std::filesystem::copy_file(std::string(kShippedDirectory) + "/SETUP.DAT",
                               std::string(kWorkDirectory) + "/SETUP.DAT",
                               std::filesystem::copy_options::overwrite_existing, error);
    if (!error) {
      host::SaveBrowserDirectory();
      setup = app::ReadSetup(disk);
      if (setup) std::cerr << "The stored setting could not be read (" << why
                           << "); VELDO starts with the shipped one.\n";
    }
  }
  if (!setup) {
    std::cerr << "veldo: cannot start: " << setup.Error() << "\n";
    host::BrowserProgramEnded(2);
    return 2;
  }
  app::SetupRecord record = *setup;
  if (have_profile) record.display_profile = profile;
  if (!mouse_set) mouse = record.display_profile > 0;

  host::DownloadPrinter printer([](const std::string& file_name, const std::string& text) {
    host::OfferBrowserDownload(file_name, text);
  });
  host::BrowserPage page;
  host::WebHost web(page, mouse);
  const int status = app::RunOn(web, disk, printer, record, "");
  host::BrowserProgramEnded(status);
  return status;
}
