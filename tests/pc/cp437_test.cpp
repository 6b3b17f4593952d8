// SPDX-License-Identifier: GPL-3.0-or-later
#include "pc/cp437.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pc/rom_font.h"
#include "pc/utf8.h"

namespace veldo::pc {
namespace {

std::string_view AsChars(std::u8string_view s) {
  return {reinterpret_cast<const char*>(s.data()), s.size()};
}

TEST(Cp437, KnownCharactersInBothDirections) {
  struct Case {
    int code;
    char32_t unicode;
    std::u8string_view utf8;
  };
  const Case cases[] = {
      {1, U'☺', u8"☺"},   {3, U'♥', u8"♥"},   {24, U'↑', u8"↑"},  {26, U'→', u8"→"},
      {27, U'←', u8"←"},  {31, U'▼', u8"▼"},  {65, U'A', u8"A"},  {127, U'⌂', u8"⌂"},
      {128, U'Ç', u8"Ç"}, {158, U'₧', u8"₧"}, {176, U'░', u8"░"}, {179, U'│', u8"│"},
      {196, U'─', u8"─"}, {201, U'╔', u8"╔"}, {205, U'═', u8"═"}, {219, U'█', u8"█"},
      {223, U'▀', u8"▀"}, {225, U'ß', u8"ß"}, {227, U'π', u8"π"}, {230, U'µ', u8"µ"},
      {236, U'∞', u8"∞"}, {248, U'°', u8"°"}, {254, U'■', u8"■"}, {255, U'\u00A0', u8"\u00A0"},
  };
  for (const Case& c : cases) {
    const auto code = static_cast<std::uint8_t>(c.code);
    EXPECT_EQ(Cp437ToUnicode(code), c.unicode) << "code " << c.code;
    EXPECT_EQ(Cp437ToUtf8(code), AsChars(c.utf8)) << "code " << c.code;
    EXPECT_EQ(UnicodeToCp437(c.unicode), c.code) << "code " << c.code;
  }
}

TEST(Cp437, CodeZeroShowsAsSpaceAndSpaceMapsBackTo32) {
  EXPECT_EQ(Cp437ToUnicode(0), U' ');
  EXPECT_EQ(Cp437ToUtf8(0), " ");
  EXPECT_EQ(UnicodeToCp437(U' '), 32);
}

TEST(Cp437, EveryNonZeroCodeRoundTripsAndIsDistinct) {
  std::set<char32_t> seen;
  for (int c = 1; c < 256; ++c) {
    const char32_t u = Cp437ToUnicode(static_cast<std::uint8_t>(c));
    EXPECT_TRUE(seen.insert(u).second) << "code " << c << " repeats U+" << std::hex << +u;
    EXPECT_EQ(UnicodeToCp437(u), c);
    // Codes 1-31 and 127 are symbols on screen, never control characters.
    EXPECT_GE(u, 0x20u) << "code " << c;
    EXPECT_NE(u, 0x7Fu) << "code " << c;
  }
}

TEST(Cp437, Utf8IsValidAndStable) {
  for (int c = 0; c < 256; ++c) {
    const auto code = static_cast<std::uint8_t>(c);
    const std::string_view s = Cp437ToUtf8(code);
    // One character, in its shortest form (the decoder is checked against its own encoder).
    const Utf8Char decoded = DecodeUtf8(s);
    ASSERT_EQ(decoded.kind, Utf8Char::Kind::kCodePoint) << "code " << c;
    ASSERT_EQ(decoded.length, s.size()) << "code " << c;
    EXPECT_EQ(decoded.code_point, Cp437ToUnicode(code)) << "code " << c;
    // The view refers to static storage, not to a fresh buffer per call.
    EXPECT_EQ(Cp437ToUtf8(code).data(), s.data()) << "code " << c;
  }
}

TEST(Cp437, TypedCharacters) {
  for (char32_t u = 0x20; u <= 0x7E; ++u) EXPECT_EQ(UnicodeToCp437(u), static_cast<int>(u));

  struct Case {
    char32_t unicode;
    int code;
  };
  const Case cases[] = {
      // Not in the code page.
      {0x0000, -1},
      {0x0009, -1},
      {0x000D, -1},
      {0x001B, -1},
      {0x007F, -1},
      {U'À', -1},
      {U'€', -1},
      {U'ő', -1},
      {0x1F600, -1},
      {0x110000, -1},
      // Look-alikes shown by an existing glyph: Greek beta and mu, the ohm
      // sign, n-ary summation; Greek capital omega itself is in the table.
      {0x03B2, 225},
      {0x03BC, 230},
      {0x2126, 234},
      {0x2211, 228},
      {0x03A9, 234},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnicodeToCp437(c.unicode), c.code) << "U+" << std::hex << +c.unicode;
  }
}

// The character generator font generated at build time from the console font.

template <std::size_t N>
std::vector<std::uint8_t> Glyph(const std::array<std::uint8_t, N>& font, int height, int c) {
  const auto first = font.begin() + c * height;
  return {first, first + height};
}

bool IsBlank(const std::vector<std::uint8_t>& g) {
  return std::all_of(g.begin(), g.end(), [](std::uint8_t b) { return b == 0; });
}

template <std::size_t N>
void CheckFont(const std::array<std::uint8_t, N>& font, int height) {
  SCOPED_TRACE("height " + std::to_string(height));
  std::set<std::vector<std::uint8_t>> distinct;
  for (int c = 0; c < 256; ++c) {
    const auto g = Glyph(font, height, c);
    const bool should_be_blank = c == 0 || c == 32 || c == 255;
    EXPECT_EQ(IsBlank(g), should_be_blank) << "glyph " << c;
    // A glyph found under the wrong character shows up as a duplicate.
    if (!should_be_blank) {
      EXPECT_TRUE(distinct.insert(g).second) << "glyph " << c << " repeats";
    }
  }

  EXPECT_EQ(Glyph(font, height, 219), std::vector<std::uint8_t>(height, 0xFF));

  // The upper and lower half blocks are full rows from their edge, together
  // fill the cell without overlap, and split it within a row of the middle.
  const auto upper = Glyph(font, height, 223);
  const auto lower = Glyph(font, height, 220);
  const auto split = static_cast<int>(std::find(upper.begin(), upper.end(), 0) - upper.begin());
  EXPECT_LE(std::abs(split - height / 2), 1);
  for (int r = 0; r < height; ++r) {
    EXPECT_EQ(upper[r], r < split ? 0xFF : 0x00) << "row " << r;
    EXPECT_EQ(lower[r], r < split ? 0x00 : 0xFF) << "row " << r;
  }

  // Vertical strokes run through the whole cell, so stacked cells join.
  for (int c : {179, 180, 185, 186, 195, 197, 204, 206, 215, 216}) {
    const auto g = Glyph(font, height, c);
    EXPECT_NE(g.front(), 0) << "glyph " << c;
    EXPECT_EQ(g.front(), g.back()) << "glyph " << c;
  }
  // Horizontal strokes reach both sides, so neighbouring cells join.
  for (int c : {196, 205}) {
    const auto g = Glyph(font, height, c);
    EXPECT_TRUE(std::all_of(g.begin(), g.end(), [](std::uint8_t b) { return b == 0 || b == 0xFF; }))
        << "glyph " << c;
  }
  // Box corners, tees and crosses meet the horizontal lines on the same rows:
  // at the cell edge they have ink exactly where the line has.
  const auto edges = [](std::uint8_t b) { return b & 0x81; };
  for (const auto& [line, joins] :
       {std::pair{196, std::vector{180, 191, 192, 193, 194, 195, 197, 217, 218}},
        std::pair{205, std::vector{185, 187, 188, 200, 201, 202, 203, 204, 206}}}) {
    const auto h = Glyph(font, height, line);
    for (int c : joins) {
      const auto g = Glyph(font, height, c);
      for (int r = 0; r < height; ++r) {
        EXPECT_EQ(edges(g[r]) != 0, h[r] != 0) << "glyph " << c << " row " << r;
      }
    }
  }
  // The double-line box characters are not the single-line ones.
  EXPECT_NE(Glyph(font, height, 201), Glyph(font, height, 218));
  EXPECT_NE(Glyph(font, height, 186), Glyph(font, height, 179));

  // Letters keep a common baseline: the lowest row with ink in 'A', 'H' and
  // 'Z' is the same, and 'g' and 'y' reach below it.
  const auto lowest = [&](int c) {
    const auto g = Glyph(font, height, c);
    int row = -1;
    for (int r = 0; r < height; ++r) {
      if (g[r] != 0) row = r;
    }
    return row;
  };
  EXPECT_EQ(lowest('A'), lowest('H'));
  EXPECT_EQ(lowest('A'), lowest('Z'));
  EXPECT_EQ(lowest('A'), lowest(143));  // A with ring above
  EXPECT_GT(lowest('g'), lowest('A'));
  EXPECT_GT(lowest('y'), lowest('A'));
}

// The 14-row glyphs are two rows shorter than the 16-row ones, but letters
// and digits keep all their rows of ink: nothing is cut off a descender or an
// accent.
TEST(RomFont, ShorterFontKeepsTheInkOfLetters) {
  const auto inked_rows = [](const std::vector<std::uint8_t>& g) {
    return std::count_if(g.begin(), g.end(), [](std::uint8_t b) { return b != 0; });
  };
  for (int c : std::string_view("AEHMWZ0289gjpqy@&%#")) {
    EXPECT_EQ(inked_rows(Glyph(pc::kRomFont8x14, 14, c)),
              inked_rows(Glyph(pc::kRomFont8x16, 16, c)))
        << "glyph " << char(c);
  }
  for (int c : {130, 142, 143, 144, 152, 154, 164, 165}) {  // é Ä Å É ÿ Ü ñ Ñ
    EXPECT_EQ(inked_rows(Glyph(pc::kRomFont8x14, 14, c)),
              inked_rows(Glyph(pc::kRomFont8x16, 16, c)))
        << "glyph " << c;
  }
}

TEST(RomFont, Glyphs8x16) {
  CheckFont(pc::kRomFont8x16, 16);
}

TEST(RomFont, Glyphs8x14) {
  CheckFont(pc::kRomFont8x14, 14);
}

}  // namespace
}  // namespace veldo::pc
