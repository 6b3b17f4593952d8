// SPDX-License-Identifier: GPL-3.0-or-later
// logoicon: writes the program's icon (the logo, drawn by the program's own graphics services
// and font, app/logo_icon.h) for the desktop: a PNG of N x N pixels, or the scalable form, an
// SVG of the same drawing with one rectangle per run of pixels of one colour.
//
//   logoicon --size N --out FILE.png
//   logoicon --svg --out FILE.svg
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "app/logo_icon.h"
#include "host/picture/png_writer.h"

namespace {

using namespace veldo;

std::string Hex(std::uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFF));
  return text;
}

// The square: the rim, the blue field, and the logo's pixels over it, each one unit wide and
// the aspect's units tall, in runs along the rows.
bool WriteSvg(const std::string& out) {
  using D = app::LogoDrawing;
  const D drawing = app::DrawLogoDrawing();
  const double side = D::kSide, inset = D::kInset;
  const double left = (side - D::kAreaW) / 2, top = (side - D::kAreaH) / 2;
  std::ofstream file(out, std::ios::binary);
  file << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 "
       << side << ' ' << side << "\" shape-rendering=\"crispEdges\">\n"
       << "<title>VELDO</title>\n"
       << "<rect width=\"" << side << "\" height=\"" << side << "\" fill=\"" << Hex(drawing.rim)
       << "\"/>\n"
       << "<rect x=\"" << inset << "\" y=\"" << inset << "\" width=\"" << side - 2 * inset
       << "\" height=\"" << side - 2 * inset << "\" fill=\"" << Hex(drawing.blue) << "\"/>\n";
  for (int y = 0; y < D::kAreaHeight; ++y) {
    for (int x = 0; x < D::kAreaWidth;) {
      const std::uint32_t colour = drawing.At(x, y);
      int end = x + 1;
      while (end < D::kAreaWidth && drawing.At(end, y) == colour) ++end;
      if ((colour & 0xFFFFFF) != (drawing.blue & 0xFFFFFF)) {
        file << "<rect x=\"" << left + x << "\" y=\"" << top + y * D::kAspect << "\" width=\""
             << end - x << "\" height=\"" << D::kAspect << "\" fill=\"" << Hex(colour) << "\"/>\n";
      }
      x = end;
    }
  }
  file << "</svg>\n";
  file.close();
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  int size = 128;
  bool svg = false;
  std::string out;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--svg") {
      svg = true;
    } else if (arg == "--size" && i + 1 < argc) {
      size = std::atoi(argv[++i]);
    } else if (arg == "--out" && i + 1 < argc) {
      out = argv[++i];
    }
  }
  if (out.empty() || size < 16 || size > 1024) {
    std::cerr << "usage: logoicon --size N (16-1024) --out FILE.png\n"
                 "       logoicon --svg --out FILE.svg\n";
    return 2;
  }
  if (svg) {
    if (!WriteSvg(out)) {
      std::cerr << "logoicon: cannot write " << out << "\n";
      return 1;
    }
    return 0;
  }
  if (auto written = host::WritePng(out, size, size, app::LogoIcon(size)); !written) {
    std::cerr << "logoicon: " << written.Error() << "\n";
    return 1;
  }
  return 0;
}
