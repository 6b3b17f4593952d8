// SPDX-License-Identifier: GPL-3.0-or-later
// logoicon: draws the program's logo, the letters V E L D O, with its own graphics services and
// font into an EGA screen, and writes it as a square icon for the desktop: a PNG of N x N
// pixels, or the scalable form, an SVG of the same drawing with one rectangle per run of
// pixels of one colour.
//
//   logoicon --size N --out FILE.png
//   logoicon --svg --out FILE.svg
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "host/picture/frame.h"
#include "host/picture/png_writer.h"
#include "pc/colours.h"
#include "pc/machine.h"
#include "pc/null_devices.h"
#include "services/graphics.h"

namespace {

using namespace veldo;

// The logo as the program's header draws it (the letters in white and light red inside a frame
// of yellow stars on blue), but with the letters closer together so that the word fits a
// square. The area drawn is 136 x 72 pixels from (0, 0).
constexpr int kAreaWidth = 136;
constexpr int kAreaHeight = 72;

void DrawLogo(services::Graphics& graphics) {
  using namespace pc::colour;
  graphics.SetScreenMode(pc::ScreenMode::kEga640x350);
  graphics.FillBox(0, 0, kAreaWidth, kAreaHeight, kBlue);
  const std::string stars = "* * * * * * * * *";
  graphics.DrawTextAtPixel(stars, 0, 2, kYellow, kBlue);
  graphics.DrawTextAtPixel(stars, 0, 56, kYellow, kBlue);
  static constexpr char kLetters[] = {'V', 'E', 'L', 'D', 'O'};
  for (int i = 0; i < 5; ++i) graphics.DrawLogoLetter(6 + 26 * i, 50, kLetters[i]);
}

std::string Hex(std::uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFF));
  return text;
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
  pc::IdleHost host;
  pc::EmptyDisk disk;
  pc::NullPrinter printer;
  pc::Machine machine(host, disk, printer);
  services::Graphics graphics(machine);
  DrawLogo(graphics);
  host::Frame frame;
  host::RenderFrame(machine, frame, false);

  // The EGA screen is shown at 4:3, so its pixels are 480/350 times as tall as they are wide:
  // the area is stretched by that much upright, set in a square with a light cyan rim (the
  // program's screen edge), and scaled to the size asked for, each icon pixel the mean of the
  // area it covers.
  const double aspect = 480.0 / 350.0;
  const double area_w = kAreaWidth, area_h = kAreaHeight * aspect;
  const double side = std::max(area_w, area_h) * 1.12;
  const std::uint32_t rim = host::PaletteRgb(pc::StandardColour(pc::colour::kLightCyan));
  const std::uint32_t blue = host::PaletteRgb(pc::StandardColour(pc::colour::kBlue));
  if (svg) {
    // The same square: the rim, the blue field, and the logo's pixels over it, each one unit
    // wide and `aspect` units tall, in runs along the rows.
    const double inset = side * 0.04;
    const double left = (side - area_w) / 2, top = (side - area_h) / 2;
    std::ofstream file(out, std::ios::binary);
    file << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 "
         << side << ' ' << side << "\" shape-rendering=\"crispEdges\">\n"
         << "<title>VELDO</title>\n"
         << "<rect width=\"" << side << "\" height=\"" << side << "\" fill=\"" << Hex(rim)
         << "\"/>\n"
         << "<rect x=\"" << inset << "\" y=\"" << inset << "\" width=\"" << side - 2 * inset
         << "\" height=\"" << side - 2 * inset << "\" fill=\"" << Hex(blue) << "\"/>\n";
    for (int y = 0; y < kAreaHeight; ++y) {
      for (int x = 0; x < kAreaWidth;) {
        const std::uint32_t colour = frame.pixels[static_cast<std::size_t>(y * frame.width + x)];
        int end = x + 1;
        while (end < kAreaWidth &&
               frame.pixels[static_cast<std::size_t>(y * frame.width + end)] == colour) {
          ++end;
        }
        if ((colour & 0xFFFFFF) != (blue & 0xFFFFFF)) {
          file << "<rect x=\"" << left + x << "\" y=\"" << top + y * aspect << "\" width=\""
               << end - x << "\" height=\"" << aspect << "\" fill=\"" << Hex(colour) << "\"/>\n";
        }
        x = end;
      }
    }
    file << "</svg>\n";
    file.close();
    if (!file) {
      std::cerr << "logoicon: cannot write " << out << "\n";
      return 1;
    }
    return 0;
  }
  auto source = [&](double sx, double sy) -> std::uint32_t {
    const double inset = side * 0.04;
    if (sx < inset || sy < inset || sx >= side - inset || sy >= side - inset) return rim;
    const double ax = sx - (side - area_w) / 2, ay = (sy - (side - area_h) / 2) / aspect;
    if (ax < 0 || ay < 0 || ax >= kAreaWidth || ay >= kAreaHeight) return blue;
    return frame.pixels[static_cast<std::size_t>(static_cast<int>(ay) * frame.width +
                                                 static_cast<int>(ax))];
  };
  std::vector<std::uint32_t> icon(static_cast<std::size_t>(size * size));
  constexpr int kSamples = 4;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      unsigned r = 0, g = 0, b = 0;
      for (int j = 0; j < kSamples; ++j) {
        for (int i = 0; i < kSamples; ++i) {
          const std::uint32_t p = source((x + (i + 0.5) / kSamples) * side / size,
                                         (y + (j + 0.5) / kSamples) * side / size);
          r += (p >> 16) & 0xFF;
          g += (p >> 8) & 0xFF;
          b += p & 0xFF;
        }
      }
      constexpr unsigned n = kSamples * kSamples;
      icon[static_cast<std::size_t>(y * size + x)] =
          ((r + n / 2) / n) << 16 | ((g + n / 2) / n) << 8 | ((b + n / 2) / n);
    }
  }
  if (auto written = host::WritePng(out, size, size, icon); !written) {
    std::cerr << "logoicon: " << written.Error() << "\n";
    return 1;
  }
  return 0;
}
