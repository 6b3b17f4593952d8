// SPDX-License-Identifier: GPL-3.0-or-later
// The program's icon: the logo, the letters V E L D O, drawn with the program's own graphics
// services and font into an EGA screen, then set square and scaled. The window shows it as its
// icon, and the build writes it as the desktop's icon files (tools/logoicon).
//
// Everything is inline so that the window module and the build tool each take it in without
// a library between them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "host/picture/frame.h"
#include "pc/colours.h"
#include "pc/machine.h"
#include "pc/null_devices.h"
#include "services/graphics.h"

namespace veldo::app {

namespace logo_icon_detail {

// The logo as the program's header draws it (the letters in white and light red inside a frame
// of yellow stars on blue), but with the letters closer together so that the word fits a
// square. The area drawn is 136 x 72 pixels from (0, 0).
constexpr int kAreaWidth = 136;
constexpr int kAreaHeight = 72;

inline void DrawLogo(services::Graphics& graphics) {
  using namespace pc::colour;
  graphics.SetScreenMode(pc::ScreenMode::kEga640x350);
  graphics.FillBox(0, 0, kAreaWidth, kAreaHeight, kBlue);
  const std::string stars = "* * * * * * * * *";
  graphics.DrawTextAtPixel(stars, 0, 2, kYellow, kBlue);
  graphics.DrawTextAtPixel(stars, 0, 56, kYellow, kBlue);
  static constexpr char kLetters[] = {'V', 'E', 'L', 'D', 'O'};
  for (int i = 0; i < 5; ++i) graphics.DrawLogoLetter(6 + 26 * i, 50, kLetters[i]);
}

}  // namespace logo_icon_detail

// The logo drawn, and the square it is set in: the EGA screen is shown at 4:3, so its pixels
// are 480/350 times as tall as they are wide; the area is stretched by that much upright and
// set in a square of side `side` with a light cyan rim `inset` wide (the program's screen edge)
// around a blue field.
struct LogoDrawing {
  static constexpr int kAreaWidth = logo_icon_detail::kAreaWidth;
  static constexpr int kAreaHeight = logo_icon_detail::kAreaHeight;
  static constexpr double kAspect = 480.0 / 350.0;
  static constexpr double kAreaW = kAreaWidth, kAreaH = kAreaHeight * kAspect;
  static constexpr double kSide = (kAreaW > kAreaH ? kAreaW : kAreaH) * 1.12;
  static constexpr double kInset = kSide * 0.04;
  host::Frame frame;  // the logo in the top left kAreaWidth x kAreaHeight pixels
  std::uint32_t rim = host::PaletteRgb(pc::StandardColour(pc::colour::kLightCyan));
  std::uint32_t blue = host::PaletteRgb(pc::StandardColour(pc::colour::kBlue));

  std::uint32_t At(int x, int y) const {
    return frame.pixels[static_cast<std::size_t>(y * frame.width + x)];
  }
  // The colour at a point of the square, in its units.
  std::uint32_t Source(double sx, double sy) const {
    if (sx < kInset || sy < kInset || sx >= kSide - kInset || sy >= kSide - kInset) return rim;
    const double ax = sx - (kSide - kAreaW) / 2, ay = (sy - (kSide - kAreaH) / 2) / kAspect;
    if (ax < 0 || ay < 0 || ax >= kAreaWidth || ay >= kAreaHeight) return blue;
    return At(static_cast<int>(ax), static_cast<int>(ay));
  }
};

inline LogoDrawing DrawLogoDrawing() {
  using namespace logo_icon_detail;
  pc::IdleHost host;
  pc::EmptyDisk disk;
  pc::NullPrinter printer;
  pc::Machine machine(host, disk, printer);
  services::Graphics graphics(machine);
  DrawLogo(graphics);
  LogoDrawing drawing;
  host::RenderFrame(machine, drawing.frame, false);
  return drawing;
}

// The icon as size x size pixels, 0x00RRGGBB, row by row: the square scaled to the size asked
// for, each icon pixel the mean of the area it covers.
inline std::vector<std::uint32_t> LogoIcon(int size) {
  const LogoDrawing drawing = DrawLogoDrawing();
  const double side = LogoDrawing::kSide;
  std::vector<std::uint32_t> icon(static_cast<std::size_t>(size * size));
  constexpr int kSamples = 4;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      unsigned r = 0, g = 0, b = 0;
      for (int j = 0; j < kSamples; ++j) {
        for (int i = 0; i < kSamples; ++i) {
          const std::uint32_t p = drawing.Source((x + (i + 0.5) / kSamples) * side / size,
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
  return icon;
}

}  // namespace veldo::app
