// SPDX-License-Identifier: GPL-3.0-or-later
// logoicon: writes the program's icon (the logo, drawn by the program's own graphics) as a
// square PNG icon for the desktop.
//
//   logoicon --size N --out FILE
#include <cstdlib>
#include <iostream>
#include <string>

#include "app/logo_icon.h"
#include "host/picture/png_writer.h"

int main(int argc, char** argv) {
  using namespace veldo;
  int size = 128;
  std::string out;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    if (arg == "--size") {
      size = std::atoi(argv[i + 1]);
    } else if (arg == "--out") {
      out = argv[i + 1];
    }
  }
  if (out.empty() || size < 16 || size > 1024) {
    std::cerr << "usage: logoicon --size N (16-1024) --out FILE\n";
    return 2;
  }
  if (auto written = host::WritePng(out, size, size, app::LogoIcon(size)); !written) {
    std::cerr << "logoicon: " << written.Error() << "\n";
    return 1;
  }
  return 0;
}
