// SPDX-License-Identifier: GPL-3.0-or-later
#include "pc/display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "pc/text_memory.h"

namespace veldo::pc {
namespace {

TEST(PlanarDisplay, WritesGoThroughTheMapMaskAndTheBitMask) {
  PlanarDisplay d;
  d.SelectMode(ScreenMode::kEga640x350);
  d.WriteColour(10, 0xFF, 0x0F);  // all planes set in byte 10
  d.SetMapMask(0x05);             // planes 0 and 2
  d.SetBitMask(0xF0);             // the left four pixels
  d.WriteByte(10, 0x00);
  EXPECT_EQ(d.ReadPlane(0, 10), 0x0F);
  EXPECT_EQ(d.ReadPlane(1, 10), 0xFF);
  EXPECT_EQ(d.ReadPlane(2, 10), 0x0F);
  EXPECT_EQ(d.ReadPlane(3, 10), 0xFF);
  EXPECT_EQ(d.Pixel(80, 0), 0x0A);  // the pixel of bit 7 of byte 10
  EXPECT_EQ(d.Pixel(87, 0), 0x0F);

  // The set/reset write puts one colour into the chosen bits of all planes, whatever the masks.
  d.WriteColour(10, 0x81, 6);
  EXPECT_EQ(d.Pixel(80, 0), 6);
  EXPECT_EQ(d.Pixel(87, 0), 6);
  EXPECT_EQ(d.Pixel(81, 0), 0x0A);
}

// A string store writes each byte as a single write would, under both masks and with any map
// mask, and stops at the end of display memory.
TEST(PlanarDisplay, StringStoresWriteAsSingleWritesDo) {
  for (const int map : {0x01, 0x04, 0x05, 0x0F}) {
    for (const int bits : {0xFF, 0x3C}) {
      PlanarDisplay one, many;
      for (PlanarDisplay* d : {&one, &many}) {
        d->SelectMode(ScreenMode::kEga640x350);
        for (int i = 0; i < 40; ++i) d->WriteColour(100 + i, static_cast<std::uint8_t>(i * 37), i);
        d->SetMapMask(static_cast<std::uint8_t>(map));
        d->SetBitMask(static_cast<std::uint8_t>(bits));
      }
      for (int i = 0; i < 19; ++i) one.WriteByte(105 + i, 0xA5);
      many.WriteBytes(105, 19, 0xA5);
      for (int p = 0; p < 4; ++p) {
        for (int offset = 95; offset < 145; ++offset) {
          ASSERT_EQ(many.ReadPlane(p, offset), one.ReadPlane(p, offset)) << offset;
        }
      }
    }
  }
  PlanarDisplay d;
  d.SelectMode(ScreenMode::kEga640x350);
  d.WriteBytes(PlanarDisplay::kPlaneSize - 2, 10, 0xFF);
  d.WriteBytes(-3, 4, 0xFF);
  EXPECT_EQ(d.ReadPlane(0, PlanarDisplay::kPlaneSize - 1), 0xFF);
  EXPECT_EQ(d.ReadPlane(0, 0), 0xFF);
  EXPECT_EQ(d.ReadPlane(0, 1), 0x00);
}

TEST(PlanarDisplay, RunsGlyphsAndPairedColourWritesWriteAsSingleWritesDo) {
  // A run of bytes and a byte's two colours in one pass, beside the same done byte by byte,
  // over a background of every colour, at the edges of display memory too.
  struct Run {
    int offset, count;
    std::uint8_t first, last;
  };
  for (const Run r : {Run{100, 1, 0x3F, 0xF0}, Run{100, 2, 0x0F, 0xE0}, Run{101, 30, 0x01, 0xFF},
                      Run{-3, 6, 0x7F, 0xC0}, Run{PlanarDisplay::kPlaneSize - 4, 9, 0xFF, 0x80}}) {
    for (const int colour : {0, 5, 10, 15}) {
      PlanarDisplay one, run;
      for (PlanarDisplay* d : {&one, &run}) {
        d->SelectMode(ScreenMode::kEga640x350);
        for (int i = -8; i < 48; ++i) {
          for (const int base : {100, PlanarDisplay::kPlaneSize - 48, 0}) {
            d->WriteColour(base + i, static_cast<std::uint8_t>(i * 37), i & 15);
          }
        }
      }
      for (int i = 0; i < r.count; ++i) {
        std::uint8_t bits = 0xFF;
        if (i == 0) bits &= r.first;
        if (i == r.count - 1) bits &= r.last;
        one.WriteColour(r.offset + i, bits, colour);
      }
      run.WriteColourRun(r.offset, r.count, r.first, r.last, colour);
      one.WriteColour(130, 0x5A, colour);
      one.WriteColour(130, 0x24, 15 - colour);
      run.WriteColours(130, 0x5A, colour, 0x24, 15 - colour);
      one.WriteColour(131, 0x0F, colour);
      run.WriteColours(131, 0x0F, colour, 0xF0, -1);
      // A glyph's rows down from a byte, one inside display memory and one running off its end.
      const std::uint8_t glyph[3] = {0x18, 0x3C, 0x66};
      for (const int at : {100 + 2, PlanarDisplay::kPlaneSize - 90}) {
        for (int row = 0; row < 3; ++row) {
          one.WriteColour(at + row * 80, glyph[row], colour);
          one.WriteColour(at + row * 80, static_cast<std::uint8_t>(~glyph[row]), 15 - colour);
        }
        run.WriteGlyph(at, glyph, 3, colour, 15 - colour);
      }
      for (int p = 0; p < 4; ++p) {
        for (const int base : {0, PlanarDisplay::kPlaneSize - 400}) {
          for (int offset = base; offset < base + 400; ++offset) {
            ASSERT_EQ(run.ReadPlane(p, offset), one.ReadPlane(p, offset))
                << "run at " << r.offset << ", colour " << colour << ", offset " << offset;
          }
        }
      }
    }
  }
}

TEST(PlanarDisplay, ModeChangesClearAndResetWhileTheSameModeKeeps) {
  PlanarDisplay d;
  d.SelectMode(ScreenMode::kEga640x350);
  d.SetPixel(5, 5, 9);
  d.SetPalette(3, {70, 63, 1});
  EXPECT_EQ(d.Palette(3), (Rgb6{6, 63, 1}));  // 6-bit components
  d.SetMapMask(0x01);
  d.SelectMode(ScreenMode::kEga640x350);
  EXPECT_EQ(d.Pixel(5, 5), 9);
  EXPECT_EQ(d.MapMask(), 0x01);
  d.SelectMode(ScreenMode::kVga640x480);
  EXPECT_EQ(d.Pixel(5, 5), 0);
  EXPECT_EQ(d.Palette(3), StandardColour(3));
  EXPECT_EQ(d.MapMask(), 0x0F);
  EXPECT_EQ(d.BitMask(), 0xFF);
  EXPECT_EQ(d.Height(), 480);
}

TEST(PlanarDisplay, NothingOutsideDisplayMemoryIsTouched) {
  PlanarDisplay d;
  d.SelectMode(ScreenMode::kVga640x480);
  d.WriteByte(-1, 0xFF);
  d.WriteByte(PlanarDisplay::kPlaneSize, 0xFF);
  d.WriteColour(-80, 0xFF, 15);
  d.SetPixel(-1, 0, 15);
  d.SetPixel(640, 0, 15);
  d.SetPixel(0, 480, 15);
  std::vector<std::uint8_t> out;
  d.RenderIndexed(out);
  EXPECT_EQ(std::count(out.begin(), out.end(), 0), 640 * 480);
  EXPECT_EQ(d.Pixel(-1, 0), 0);
  EXPECT_EQ(d.Pixel(0, 480), 0);

  // A page starting outside display memory reads as black instead of reading past the planes.
  for (int offset : {-200, PlanarDisplay::kPlaneSize - 80}) {
    d.SetPageOffset(offset);
    d.RenderIndexed(out);
    EXPECT_EQ(out.size(), 640u * 480u);
    EXPECT_EQ(d.Pixel(0, 0), 0);
    EXPECT_EQ(d.Pixel(639, 479), 0);
  }
}

TEST(TextMemory, WritesPastTheEndAreDropped) {
  TextMemory m;
  m.WriteWord(TextMemory::kSize - 1, 0x1E41);
  EXPECT_EQ(m.Read(TextMemory::kSize - 1), 0x41);
  EXPECT_EQ(m.ReadWord(TextMemory::kSize - 1), 0x0041);
  m.Write(-1, 1);
  m.Write(TextMemory::kSize, 1);
  EXPECT_EQ(m.Read(-1), 0);
  EXPECT_EQ(m.Read(TextMemory::kSize), 0);
}

}  // namespace
}  // namespace veldo::pc
