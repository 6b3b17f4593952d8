// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "pc/geometry.h"
#include "pc/machine.h"

namespace veldo::services {

// A saved screen rectangle: a 6-byte header (width, height, plane mask) and, for each pixel row
// and each stored plane, B = (x2 - x1) / 8 + 1 bytes starting at pixel x1.
using RegionBuffer = std::vector<std::uint16_t>;

// The line art primitives, the drawing macros and the graphics services (text in the font,
// region save and restore, raised panels, buttons, logo letters), over the planar display.
class Graphics {
 public:
  explicit Graphics(pc::Machine& machine) : machine_(machine) {}

  // Primitives.
  void SetScreenMode(pc::ScreenMode mode);
  void ClearScreen();
  void SetTextColours(int foreground, int background) {
    text_foreground_ = foreground;
    text_background_ = background;
  }
  void SetTextBackground(int background) { text_background_ = background; }
  int TextForeground() const { return text_foreground_; }
  int TextBackground() const { return text_background_; }
  void SetPoint(int x, int y, int colour);
  void RelativePoint(int dx, int dy);
  void DrawLine(int x1, int y1, int x2, int y2, int colour, std::uint16_t style = 0xFFFF);
  void DrawBox(int x1, int y1, int x2, int y2, int colour);
  void FillBox(int x1, int y1, int x2, int y2, int colour);
  void FloodFill(int fill, int border);
  void DrawMacro(std::string_view macro);
  void SetPalette(int reg, int standard_colour);
  int PenX() const { return pen_x_; }
  int PenY() const { return pen_y_; }
  int PenColour() const { return pen_colour_; }

  // Text in the character font; 255 as foreground or background leaves those pixels alone.
  void DrawTextAtCell(std::string_view text, int row, int column, int foreground, int background);
  void DrawTextAtPixel(std::string_view text, int x, int y, int foreground, int background);

  // Region save and restore.
  static std::int32_t RegionSize(int x1, int y1, int x2, int y2, int planes);
  static void WriteRegionHeader(RegionBuffer& buffer, int x1, int y1, int x2, int y2,
                                int plane_mask);
  void SaveRegion(RegionBuffer& buffer, int x1, int y1, int x2, int y2);
  void RestoreRegion(const RegionBuffer& buffer, int x1, int y1, int x2, int y2);

  // Raised panel with a triple outline and a drop shadow; the EGA profile scales the vertical
  // shadow offset to its taller pixels.
  void Panel3D(int left, int right, int top, int bottom, int outline, int fill, int shadow,
               int offset, int profile);
  // The rounded button outline from its anchor (the middle of its left edge), filled.
  void DrawButtonOutline(int x, int y, int outline, int fill);
  // Where a press counts on that button: strictly inside its outline, which runs from x to
  // x + 62 and from y - 9 to y + 9.
  static constexpr pc::PixelRect ButtonArea(pc::PixelPoint anchor) {
    return {anchor.x + 1, anchor.y - 8, anchor.x + 61, anchor.y + 8};
  }
  // One logo letter with its bottom-left corner at (x, y): 'V', 'E', 'L', 'D', 'O' or ' '.
  void DrawLogoLetter(int x, int y, char letter);

 private:
  pc::PlanarDisplay& Display() { return machine_.Display(); }
  void Plot(int x, int y, int colour) { Display().SetPixel(x, y, colour); }
  void DrawGlyphRow(int x, int y, std::uint8_t bits, int foreground, int background);

  pc::Machine& machine_;
  int pen_x_ = 0, pen_y_ = 0;
  int pen_colour_ = 15;
  int text_foreground_ = 7, text_background_ = 0;
  // Flood fill work areas, kept between fills. Rows of the screen are decoded into colour
  // numbers when the fill first reaches them; stamps tell this fill's rows and pixels from
  // earlier ones, so nothing needs clearing.
  std::vector<std::uint8_t> fill_picture_;
  std::vector<std::uint32_t> fill_row_stamp_;
  std::vector<std::uint32_t> fill_seen_;
  std::uint32_t fill_stamp_ = 0;
  std::vector<int> fill_stack_;
};

}  // namespace veldo::services
