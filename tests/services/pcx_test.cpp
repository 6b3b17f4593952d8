// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/pcx.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "services/graphics.h"
#include "support/pcx_fixture.h"
#include "support/stubs.h"

namespace veldo::services {
namespace {

using testing::EncodeRuns;
using testing::MakePicture;
using testing::PcxFile;
using testing::PcxHeaderBytes;

// What a pixel should be after a call: a colour, or kKeep for the colour it had before.
constexpr int kKeep = -1;
using Expectation = std::function<int(int x, int y, int old)>;

struct PcxTest : ::testing::Test {
  testing::IdleHost host;
  testing::MemoryDisk disk;
  testing::NullPrinter printer;
  pc::Machine machine{host, disk, printer};
  services::Graphics graphics{machine};
  services::FileServices files{machine};
  pc::PlanarDisplay& display = machine.Display();
  std::vector<std::uint8_t> before;

  // A screen of random colours in the given mode, remembered for the comparison.
  void Screen(pc::ScreenMode mode = pc::ScreenMode::kEga640x350, unsigned seed = 7) {
    graphics.SetScreenMode(mode);
    std::mt19937 rng(seed);
    for (int y = 0; y < display.Height(); ++y) {
      for (int x = 0; x < display.Width(); ++x)
        display.SetPixel(x, y, static_cast<int>(rng() & 15));
    }
    display.RenderIndexed(before);
  }
  // Whether the picture was shown; the failure's words otherwise.
  std::string Show(const std::string& bytes, int x, int y) {
    disk.Put("P.PCX", bytes);
    const pc::Result<> shown = ShowPcx(machine, "P.PCX", x, y);
    return shown ? "shown" : shown.Error();
  }
  // Every pixel as expected, and the registers back to normal.
  void Check(const Expectation& expect) {
    std::vector<std::uint8_t> after;
    display.RenderIndexed(after);
    int wrong = 0;
    for (int y = 0; y < display.Height(); ++y) {
      for (int x = 0; x < display.Width(); ++x) {
        const std::size_t i = static_cast<std::size_t>(y * display.Width() + x);
        const int want = expect(x, y, before[i]) == kKeep ? before[i] : expect(x, y, before[i]);
        if (after[i] != want && ++wrong <= 5) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int(after[i]) << ", not "
                        << want;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(display.MapMask(), 0x0F);
    EXPECT_EQ(display.BitMask(), 0xFF);
    EXPECT_EQ(disk.OpenCount(), 0u);
  }
  // Nothing past the visible screen was written (the modes clear all of display memory).
  void CheckHiddenMemoryUntouched() {
    const int end = display.Width() / 8 * display.Height();
    for (int p = 0; p < 4; ++p) {
      for (int offset = end; offset < pc::PlanarDisplay::kPlaneSize; ++offset) {
        if (display.ReadPlane(p, offset) != 0) {
          ADD_FAILURE() << "plane " << p << " written at " << offset;
          return;
        }
      }
    }
  }
};

// A picture lands pixel for pixel where it is put, at aligned and unaligned x, and every pixel
// around it keeps its colour, the ones sharing its first and last display bytes included.
TEST_F(PcxTest, PicturesLandWholeAtAnyPosition) {
  const auto picture = MakePicture(37, 9, [](int x, int y) { return x * 7 + y * 3 + (x ^ y); });
  struct Case {
    int x, y;
    pc::ScreenMode mode;
  };
  for (const Case c :
       {Case{70, 24, pc::ScreenMode::kVga640x480}, Case{240, 202, pc::ScreenMode::kEga640x350},
        Case{0, 0, pc::ScreenMode::kEga640x350}, Case{3, 340, pc::ScreenMode::kEga640x350},
        Case{601, 470, pc::ScreenMode::kVga640x480}}) {
    SCOPED_TRACE("at " + std::to_string(c.x) + ", " + std::to_string(c.y));
    Screen(c.mode);
    EXPECT_EQ(Show(PcxFile(picture), c.x, c.y), "shown");
    Check([&](int x, int y, int) {
      // Whole plane lines are drawn: the padding bits past the width (to 48 pixels) are 0.
      const int px = x - c.x, py = y - c.y;
      if (px < 0 || py < 0 || px >= 48 || py >= picture.height) return kKeep;
      return px < picture.width ? picture.Get(px, py) : 0;
    });
  }
}

// At x 70 the six pixels 64 to 69 share the picture's first display byte and keep their colours.
TEST_F(PcxTest, UnalignedPictureKeepsItsLeftNeighbours) {
  Screen(pc::ScreenMode::kVga640x480);
  for (int x = 64; x < 70; ++x) display.SetPixel(x, 30, x - 60);
  display.RenderIndexed(before);
  Show(PcxFile(MakePicture(16, 16, [](int, int) { return 14; })), 70, 24);
  for (int x = 64; x < 70; ++x) EXPECT_EQ(display.Pixel(x, 30), x - 60);
  EXPECT_EQ(display.Pixel(70, 30), 14);
  EXPECT_EQ(display.Pixel(85, 30), 14);
  EXPECT_EQ(display.Pixel(86, 30), before[30 * 640 + 86]);
}

// 193 then 255 writes one byte of ones; 255 then 0 writes 63 zero bytes, on through the other
// planes of the line and the next scan lines; a run byte of 192 writes nothing.
TEST_F(PcxTest, RunsCrossPlaneAndLineEnds) {
  Screen();
  const std::string data = {'\xC1', '\xFF', '\xC0', '\x55', '\xFF', '\x00'};
  EXPECT_EQ(Show(PcxHeaderBytes(15, 9, 4, 2) + data, 0, 0), "shown");
  // Plane 0 of line 0: FF 00; then 6 zero bytes finish line 0 and 56 more fill lines 1 to 7.
  Check([](int x, int y, int) {
    if (x >= 16 || y >= 8) return kKeep;
    return y == 0 && x < 8 ? 1 : 0;
  });
}

TEST_F(PcxTest, WhatIsNotAPictureDrawsNothing) {
  const std::string good = PcxFile(MakePicture(8, 2, [](int, int) { return 9; }));
  std::string not_pcx = good;
  not_pcx[0] = 5;
  struct Case {
    const char* what;
    std::string bytes;
    bool exists;
    std::string show_failure;  // empty: shown
    std::string header_failure;
  };
  constexpr const char* kNotPicture = "P.PCX is not a picture file";
  constexpr const char* kUnreadable = "P.PCX cannot be read";
  for (const Case& c : std::vector<Case>{
           {"first byte 5", not_pcx, true, kNotPicture, kNotPicture},
           {"header only", PcxHeaderBytes(7, 1, 4, 2), true, "", ""},
           {"header cut short", good.substr(0, 60), true, kUnreadable, kUnreadable},
           {"empty file", "", true, kUnreadable, kUnreadable},
           {"missing file", "", false, kUnreadable, kUnreadable},
       }) {
    SCOPED_TRACE(c.what);
    Screen();
    disk = testing::MemoryDisk();
    if (c.exists) disk.Put("P.PCX", c.bytes);
    const pc::Result<> shown = ShowPcx(machine, "P.PCX", 8, 8);
    EXPECT_EQ(shown.Ok(), c.show_failure.empty());
    EXPECT_EQ(shown.Error(), c.show_failure);
    Check([](int, int, int) { return kKeep; });
    const auto header = ReadPcxHeader(files, "P.PCX");
    EXPECT_EQ(header.Ok(), c.header_failure.empty());
    EXPECT_EQ(header.Error(), c.header_failure);
  }
  EXPECT_FALSE(ShowPcx(machine, "", 0, 0));
}

TEST_F(PcxTest, HeaderGivesExtentAndPalette) {
  PcxPalette palette{};
  for (int i = 0; i < 16; ++i) palette[i] = {std::uint8_t(4 * i), std::uint8_t(100 + i), 252};
  disk.Put("7PIC.PCX", PcxHeaderBytes(239, 229, 4, 30, palette, 0, 0));
  auto read = ReadPcxHeader(files, "7pic.pcx");
  ASSERT_TRUE(read);
  PcxHeader header = *read;
  EXPECT_EQ(header.x_max, 239);
  EXPECT_EQ(header.y_max, 229);
  EXPECT_EQ(header.palette, palette);
  // Extents are signed.
  disk.Put("N.PCX", PcxHeaderBytes(-3, 0x8000, 4, 30, {}, 5, -7));
  read = ReadPcxHeader(files, "N.PCX");
  ASSERT_TRUE(read);
  header = *read;
  EXPECT_EQ(header.x_min, 5);
  EXPECT_EQ(header.y_min, -7);
  EXPECT_EQ(header.x_max, -3);
  EXPECT_EQ(header.y_max, -32768);
}

// Malformed pictures give a defined picture and never write outside the screen.
TEST_F(PcxTest, HostilePicturesStayOnTheScreen) {
  const auto ones = [](int n) {
    return EncodeRuns(std::vector<std::uint8_t>(std::size_t(n), 0xFF));
  };
  struct Case {
    const char* what;
    std::string bytes;
    int x, y;
    pc::ScreenMode mode;
    Expectation expect;
  };
  const std::vector<Case> cases = {
      {"a line of 800 pixels ends at its own row's right edge",
       PcxHeaderBytes(799, 0, 4, 100) + ones(400), 70, 10, pc::ScreenMode::kEga640x350,
       [](int x, int y, int) { return y == 10 && x >= 70 ? 15 : kKeep; }},
      {"lines below the screen are dropped", PcxHeaderBytes(15, 39, 4, 2) + ones(320), 8, 460,
       pc::ScreenMode::kVga640x480,
       [](int x, int y, int) { return y >= 460 && x >= 8 && x < 24 ? 15 : kKeep; }},
      {"lines above the screen and pixels left of it are dropped",
       PcxHeaderBytes(15, 3, 4, 2) + ones(32), -4, -2, pc::ScreenMode::kEga640x350,
       [](int x, int y, int) { return y < 2 && x < 12 ? 15 : kKeep; }},
      {"bytes per line 0 draws nothing", PcxHeaderBytes(15, 3, 4, 0) + ones(32), 0, 0,
       pc::ScreenMode::kEga640x350, [](int, int, int) { return kKeep; }},
      {"an odd bytes per line", PcxHeaderBytes(23, 1, 4, 3) + ones(24), 16, 16,
       pc::ScreenMode::kEga640x350,
       [](int x, int y, int) { return y >= 16 && y < 18 && x >= 16 && x < 40 ? 15 : kKeep; }},
      {"a huge bytes per line", PcxHeaderBytes(15, 3, 4, 0xFFFF) + ones(4000), 0, 5,
       pc::ScreenMode::kEga640x350, [](int, int y, int old) { return y == 5 ? old | 1 : kKeep; }},
      {"one plane goes to all four", PcxHeaderBytes(7, 1, 1, 1) + "\xC2\xF0", 0, 0,
       pc::ScreenMode::kEga640x350,
       [](int x, int y, int) { return y < 2 && x < 8 ? (x < 4 ? 15 : 0) : kKeep; }},
      {"three planes go to all four", PcxHeaderBytes(7, 0, 3, 1) + "\x0F", 0, 0,
       pc::ScreenMode::kEga640x350,
       [](int x, int y, int) { return y == 0 && x < 8 ? (x < 4 ? 0 : 15) : kKeep; }},
      {"a file ending inside a run", PcxHeaderBytes(15, 0, 4, 2) + "\xC1\xFF\xC5", 0, 0,
       pc::ScreenMode::kEga640x350,
       [](int x, int y, int old) { return y == 0 && x < 8 ? old | 1 : kKeep; }},
      {"a file ending after one byte at a shifted x", PcxHeaderBytes(15, 0, 4, 2) + "\xC1\xFF", 3,
       0, pc::ScreenMode::kEga640x350,
       [](int x, int y, int old) { return y == 0 && x >= 3 && x < 11 ? old | 1 : kKeep; }},
      {"a run longer than the picture", PcxHeaderBytes(15, 0, 4, 2) + std::string(200, '\xFF'), 0,
       0, pc::ScreenMode::kVga640x480,
       [](int x, int y, int) { return y < 480 && x < 16 ? 15 : kKeep; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen(c.mode);
    EXPECT_EQ(Show(c.bytes, c.x, c.y), "shown");
    Check(c.expect);
    CheckHiddenMemoryUntouched();
  }
}

// A clip rectangle cuts the picture at pixel precision; nothing outside it changes.
TEST_F(PcxTest, ClipCutsThePicture) {
  Screen(pc::ScreenMode::kVga640x480);
  disk.Put("P.PCX", PcxFile(MakePicture(64, 32, [](int x, int y) { return 1 + (x + y) % 15; })));
  EXPECT_TRUE(ShowPcx(machine, "P.PCX", 70, 24, {73, 30, 100, 40}));
  Check([](int x, int y, int) {
    if (x < 73 || x > 100 || y < 30 || y > 40) return kKeep;
    return 1 + (x - 70 + y - 24) % 15;
  });
}

}  // namespace
}  // namespace veldo::services
