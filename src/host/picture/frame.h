// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "pc/display.h"
#include "pc/machine.h"

namespace veldo::host {

// A picture of the screen as 0x00RRGGBB pixels, row by row.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::vector<std::uint8_t> indexed;  // the graphics planes' colour numbers, kept for reuse
};

// A 6-bit palette value as 8-bit components (scaled with rounding), packed 0x00RRGGBB.
std::uint32_t PaletteRgb(pc::Rgb6 colour);

// Renders what the machine shows: the graphics modes pixel for pixel through the palette
// registers, text mode as 80 x 25 cells of the 8 x 16 font (640 x 400) in the standard colours,
// honouring the blink setting (a blinking cell is drawn in its visible phase). With
// draw_pointer, the mouse pointer is drawn while the driver shows it: the arrow in graphics,
// the cell in swapped colours in text mode.
void RenderFrame(const pc::Machine& machine, Frame& out, bool draw_pointer);

// Draws the driver's arrow pointer with its tip at (x, y) into a frame.
void DrawArrowPointer(Frame& frame, int x, int y);

// Text cell colours: foreground and background colour numbers of an attribute byte.
struct CellColours {
  int foreground;
  int background;
  bool blinking;
};
CellColours DecodeAttribute(std::uint8_t attribute, bool blink_enabled);

}  // namespace veldo::host
