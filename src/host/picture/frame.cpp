// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/picture/frame.h"

#include <array>
#include <utility>

#include "pc/rom_font.h"

namespace veldo::host {

std::uint32_t PaletteRgb(pc::Rgb6 c) {
  auto scale = [](std::uint8_t v) { return static_cast<std::uint32_t>((v * 255 + 31) / 63); };
  return (scale(c.r) << 16) | (scale(c.g) << 8) | scale(c.b);
}

CellColours DecodeAttribute(std::uint8_t attribute, bool blink_enabled) {
  CellColours c{attribute & 0x0F, (attribute >> 4) & 0x0F, false};
  if (blink_enabled) {
    c.blinking = (attribute & 0x80) != 0;
    c.background &= 7;
  }
  return c;
}

namespace {

// The classic driver arrow: 1 = white, 2 = black outline.
constexpr std::array<const char*, 16> kArrow = {
    "2",        "22",        "212",       "2112",       "21112",   "211112",
    "2111112",  "21111112",  "211111112", "2111112222", "2112112", "212 2112",
    "22  2112", "2    2112", "     2112", "      22",
};

void RenderText(const pc::Machine& m, Frame& out, bool draw_pointer) {
  out.width = 640;
  out.height = 400;
  // (Every pixel is drawn below: the cells cover the screen.)
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  const pc::TextMemory& mem = m.ActiveText();
  std::array<std::uint32_t, 16> colours{};
  for (int i = 0; i < 16; ++i) colours[i] = PaletteRgb(pc::StandardColour(i));
  int pointer_row = -1, pointer_col = -1;
  if (draw_pointer && m.Mouse().Visible()) {
    pointer_row = m.Mouse().Y() / 8;
    pointer_col = m.Mouse().X() / 8;
  }
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < 80; ++col) {
      const int offset = (row * 80 + col) * 2;
      const std::uint8_t ch = mem.Read(offset);
      CellColours cc = DecodeAttribute(mem.Read(offset + 1), m.Blink());
      std::uint32_t fg = colours[cc.foreground], bg = colours[cc.background];
      if (row == pointer_row && col == pointer_col) std::swap(fg, bg);
      const std::uint8_t* glyph = &pc::kRomFont8x16[static_cast<std::size_t>(ch) * 16];
      for (int gy = 0; gy < 16; ++gy) {
        std::uint32_t* dst = &out.pixels[static_cast<std::size_t>(row * 16 + gy) * 640 + col * 8];
        for (int gx = 0; gx < 8; ++gx) dst[gx] = (glyph[gy] & (0x80 >> gx)) ? fg : bg;
      }
    }
  }
}

void RenderGraphics(const pc::Machine& m, Frame& out, bool draw_pointer) {
  const pc::PlanarDisplay& d = m.Display();
  std::vector<std::uint8_t>& indexed = out.indexed;
  d.RenderIndexed(indexed);
  out.width = d.Width();
  out.height = d.Height();
  out.pixels.resize(indexed.size());
  std::array<std::uint32_t, 16> colours{};
  for (int i = 0; i < 16; ++i) colours[i] = PaletteRgb(d.Palette(i));
  for (std::size_t i = 0; i < indexed.size(); ++i) out.pixels[i] = colours[indexed[i]];
  if (draw_pointer && m.Mouse().Visible()) DrawArrowPointer(out, m.Mouse().X(), m.Mouse().Y());
}

}  // namespace

void DrawArrowPointer(Frame& frame, int x, int y) {
  for (int dy = 0; dy < static_cast<int>(kArrow.size()); ++dy) {
    for (int dx = 0; kArrow[dy][dx] != '\0'; ++dx) {
      const char p = kArrow[dy][dx];
      if (p == ' ') continue;
      const int px = x + dx, py = y + dy;
      if (px < 0 || py < 0 || px >= frame.width || py >= frame.height) continue;
      frame.pixels[static_cast<std::size_t>(py) * frame.width + px] =
          p == '1' ? 0xFFFFFFu : 0x000000u;
    }
  }
}

void RenderFrame(const pc::Machine& machine, Frame& out, bool draw_pointer) {
  if (machine.GraphicsMode()) {
    RenderGraphics(machine, out, draw_pointer);
  } else {
    RenderText(machine, out, draw_pointer);
  }
}

}  // namespace veldo::host
