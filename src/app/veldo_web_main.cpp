// SPDX-License-Identifier: GPL-3.0-or-later
// veldo in a web browser: the program on a canvas, its directory kept in the browser's storage.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/launch.h"
#include "app/screen_keys.h"
#include "app/setup.h"
#include "documents/document_file.h"
#include "host/disk/directory_disk.h"
#include "host/web/browser_page.h"
#include "host/web/web_host.h"
#include "host/web/web_storage.h"

namespace {

// The program's directory in the page's memory (the page keeps a copy of the user's files in
// the browser's storage), and where the shipped files are packed.
constexpr const char* kWorkDirectory = "/work";
constexpr const char* kShippedDirectory = "/shipped";

// Puts a copy of a small file in place of another; false if either could not be used. (The C
// library's files, not the standard library's copy: that one brings the whole of its streams
// and locales into the page, a quarter of its code, for one small file.)
bool CopySmallFile(const std::string& from, const std::string& to) {
  std::FILE* in = std::fopen(from.c_str(), "rb");
  if (in == nullptr) return false;
  std::string bytes;
  char buffer[4096];
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, in)) bytes.append(buffer, n);
  const bool read = std::ferror(in) == 0;
  std::fclose(in);
  if (!read) return false;
  std::FILE* out = std::fopen(to.c_str(), "wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return std::fclose(out) == 0 && written;
}

}  // namespace

// The page asks before it puts a document file from the person's device into the directory: the
// file is checked as the program checks a document file. Returns 1 when it may go in; otherwise
// 0, with the line that says why in `message` (cut to message_size bytes).
extern "C" EMSCRIPTEN_KEEPALIVE int veldo_web_check_document(const char* name,
                                                             const std::uint8_t* bytes, int size,
                                                             char* message, int message_size) {
  const auto checked = veldo::documents::CheckDocumentFile(
      name, {bytes, static_cast<std::size_t>(std::max(size, 0))});
  if (checked) return 1;
  if (message_size > 0) {
    const std::string& why = checked.Error();
    const std::size_t n = std::min(why.size(), static_cast<std::size_t>(message_size - 1));
    std::memcpy(message, why.data(), n);
    message[n] = '\0';
  }
  return 0;
}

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
  host::SavingDisk disk(
      directory, [] { host::SaveBrowserDirectory(); },
      [](std::string_view name) { host::BringInBrowserFile(name); });
  pc::Result<app::SetupRecord> setup = app::ReadSetup(disk);
  if (!setup) {
    // A stored setting that cannot be read would stop the page at every visit: the shipped one
    // takes its place, and the page says so once.
    const std::string why = setup.Error();
    if (CopySmallFile(std::string(kShippedDirectory) + "/SETUP.DAT",
                      std::string(kWorkDirectory) + "/SETUP.DAT")) {
      host::SaveBrowserDirectory();
      setup = app::ReadSetup(disk);
      if (setup) {
        std::fprintf(stderr,
                     "The stored setting could not be read (%s); VELDO starts with the shipped "
                     "one.\n",
                     why.c_str());
      }
    }
  }
  if (!setup) {
    std::fprintf(stderr, "veldo: cannot start: %s\n", setup.Error().c_str());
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
  const int status = app::RunOn(web, disk, printer, record, "",
                                [](const std::string& keys) { host::ShowBrowserKeys(keys); });
  host::BrowserProgramEnded(status);
  return status;
}
