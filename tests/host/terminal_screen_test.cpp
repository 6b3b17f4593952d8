// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "host/picture/frame.h"
#include "host/terminal/screen_encoder.h"
#include "pc/cp437.h"
#include "pc/display.h"
#include "support/terminal_model.h"

namespace veldo::host {
namespace {

using Cell = ScreenEncoder::Cell;
using Screen = ScreenEncoder::Screen;
constexpr int kColumns = ScreenEncoder::kColumns;
constexpr int kRows = ScreenEncoder::kRows;
using testing::TerminalModel;

Cell& At(Screen& s, int row, int column) {
  return s.cells[static_cast<std::size_t>(row * kColumns + column)];
}

void Fill(Screen& s, int row, int column, std::string_view text, std::uint8_t attribute) {
  for (std::size_t i = 0; i < text.size() && column + static_cast<int>(i) < kColumns; ++i) {
    Cell& c = At(s, row, column + static_cast<int>(i));
    c.code = static_cast<std::uint8_t>(text[i]);
    c.foreground = attribute & 15;
    c.background = attribute >> 4;
  }
}

// A menu screen as the program draws it: the blue page with its block border, a framed menu.
Screen MenuScreen() {
  Screen s;
  for (int r = 0; r < kRows; ++r) Fill(s, r, 0, std::string(kColumns, ' '), 0x1E);
  for (int c = 0; c < kColumns; ++c) {
    Fill(s, 0, c, "\xDF", 0x1B);
    Fill(s, kRows - 1, c, "\xDC", 0x1B);
  }
  for (int r = 0; r < kRows; ++r) {
    Fill(s, r, 0, "\xDB", 0x1B);
    Fill(s, r, kColumns - 1, "\xDB", 0x1B);
  }
  Fill(s, 2, 30, "VELDO - the dog guide", 0x1F);
  Fill(s, 5, 27, "\xC9" + std::string(24, '\xCD') + "\xBB", 0x1B);
  const char* items[] = {"Choosing a breed", "Breed catalogue", "Health check",
                         "Reading pages",    "Documents",       "Quit"};
  for (int i = 0; i < 6; ++i) {
    Fill(s, 6 + i, 27, "\xBA", 0x1B);
    Fill(s, 6 + i, 28, std::string("  ") + items[i] + std::string(22 - std::strlen(items[i]), ' '),
         0x1E);
    Fill(s, 6 + i, 52, "\xBA", 0x1B);
  }
  Fill(s, 12, 27, "\xC8" + std::string(24, '\xCD') + "\xBC", 0x1B);
  Fill(s, 23, 2, "Arrows choose, ENTER opens, ESC goes back, Q ends", 0x1A);
  return s;
}

std::size_t Encode(ScreenEncoder& encoder, const Screen& screen, TerminalModel& model) {
  std::string out;
  encoder.Encode(screen, out);
  model.Apply(out);
  return out.size();
}

TEST(TerminalScreenTest, FullPaintThenOneHighlightCostsOnlyTheChangedCells) {
  for (ColourMode mode : {ColourMode::kTheme16, ColourMode::kTrueColour}) {
    const std::string name = mode == ColourMode::kTheme16 ? "theme16" : "truecolour";
    ScreenEncoder encoder(mode);
    TerminalModel model(kColumns, kRows);
    Screen screen = MenuScreen();
    const std::size_t full = Encode(encoder, screen, model);
    model.ExpectShows(screen, name + " full paint");

    for (int c = 28; c < 52; ++c) {  // the highlight bar over the third item
      At(screen, 8, c).foreground = 15;
      At(screen, 8, c).background = 4;
    }
    const std::size_t highlight = Encode(encoder, screen, model);
    model.ExpectShows(screen, name + " highlight");

    std::string nothing;
    encoder.Encode(screen, nothing);
    EXPECT_EQ(nothing, "") << name << ": an unchanged screen sends nothing";

    // Every cell once, but no cursor move or colour change per cell.
    EXPECT_GE(full, 2000u) << name;
    EXPECT_LT(full, 6000u) << name;
    EXPECT_LE(highlight, 80u) << name;
    RecordProperty(name + "_full_paint_bytes", static_cast<int>(full));
    RecordProperty(name + "_highlight_bytes", static_cast<int>(highlight));
    std::cout << name << ": full paint " << full << " bytes, 24-cell highlight " << highlight
              << " bytes\n";
  }
}

// The line-drawing set as xterm declares it.
constexpr std::string_view kXtermLineDrawing =
    "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
GlyphSet AsciiGlyphs() {
  return GlyphSet::Ascii(kXtermLineDrawing, "\x1b(0", "\x1b(B");
}

TEST(TerminalScreenTest, TypingWhereTheCursorStandsSendsOnlyTheCharacter) {
  struct Case {
    const char* name;
    GlyphSet glyphs;
    int row, column;  // where typing starts: in a field, or just after a box's side
    std::string typed;
  };
  for (const Case& c :
       {Case{"utf-8", GlyphSet(), 10, 20, "Rex"}, Case{"ascii", AsciiGlyphs(), 7, 29, "Rex\x82"}}) {
    SCOPED_TRACE(c.name);
    ScreenEncoder encoder(ColourMode::kTheme16, "\x1b[?25l", "\x1b[?25h", false, c.glyphs);
    // The model reads UTF-8 back as the code page; ASCII it compares with what the set sends.
    const GlyphSet* sent_as = c.typed.size() > 3 ? &c.glyphs : nullptr;
    TerminalModel model(kColumns, kRows);
    Screen screen = MenuScreen();
    screen.cursor_visible = true;
    screen.cursor_row = c.row;
    screen.cursor_column = c.column;
    Encode(encoder, screen, model);
    // Characters typed into a field one by one, in the colours of the field.
    for (const char ch : c.typed) {
      const auto code = static_cast<std::uint8_t>(ch);
      const std::string sent(c.glyphs[code].Bytes());
      // At() counts from 0, the cursor from 1.
      Cell& cell = At(screen, screen.cursor_row - 1, screen.cursor_column - 1);
      cell = {code, 14, 1, false};
      ++screen.cursor_column;
      std::string out;
      encoder.Encode(screen, out);
      model.Apply(out);
      // The first may set the field's colours; none hides, shows or moves the cursor.
      EXPECT_EQ(out.substr(out.size() - sent.size()), sent);
      EXPECT_EQ(out.find("\x1b[?25"), std::string::npos) << out;
      EXPECT_EQ(out.find('H'), std::string::npos) << out;
      if (ch != 'R') {
        EXPECT_EQ(out, sent);
      }
    }
    model.ExpectShows(screen, "after typing", 0, 0, false, kRows, sent_as);
    // A change away from the cursor hides it while the screen is drawn and shows it again.
    At(screen, 2, 2).code = '#';
    std::string out;
    encoder.Encode(screen, out);
    model.Apply(out);
    EXPECT_NE(out.find("\x1b[?25l"), std::string::npos);
    EXPECT_NE(out.find("\x1b[?25h"), std::string::npos);
    model.ExpectShows(screen, "after a change elsewhere", 0, 0, false, kRows, sent_as);
  }
}

// Without UTF-8 every character is one byte below 128, so the screen keeps its shape: lines and
// boxes in the terminal's line-drawing set where it has them, the rest the nearest ASCII.
TEST(TerminalScreenTest, AsciiGlyphsAreOneByteEachAndDrawLinesWhereTheTerminalCan) {
  struct Case {
    const char* name;
    GlyphSet glyphs;
    std::string_view lines;  // what 196, 205, 179, 186, 201 and 217 are sent as
    bool line_drawing;
  };
  for (const Case& c :
       {Case{"xterm", AsciiGlyphs(), "qqxxlj", true},
        Case{"no switch", GlyphSet::Ascii(kXtermLineDrawing, "", ""), "-=||++", false},
        Case{"no line drawing", GlyphSet::Ascii("", "\x1b(0", "\x1b(B"), "-=||++", false},
        // A set that draws lines by other bytes, and has no corners: corners as +.
        Case{"own bytes", GlyphSet::Ascii("qQxX", "\x0e", "\x0f"), "QQXX++", true}}) {
    SCOPED_TRACE(c.name);
    for (int code = 0; code < 256; ++code) {
      const GlyphSet::Glyph& g = c.glyphs[static_cast<std::uint8_t>(code)];
      ASSERT_EQ(g.size, 1) << code;
      EXPECT_GE(g.bytes[0], ' ') << code;
      EXPECT_LT(g.bytes[0], 127) << code;
      if (code >= 32 && code < 127) {
        EXPECT_EQ(g.bytes[0], code);
      }
    }
    const std::uint8_t line_codes[] = {196, 205, 179, 186, 201, 217};
    for (std::size_t i = 0; i < std::size(line_codes); ++i) {
      const GlyphSet::Glyph& g = c.glyphs[line_codes[i]];
      EXPECT_EQ(g.bytes[0], c.lines[i]) << int{line_codes[i]};
      EXPECT_EQ(g.line_drawing, c.line_drawing && c.lines[i] != '+') << int{line_codes[i]};
    }
    EXPECT_EQ(c.glyphs.EnterLineDrawing().empty(), !c.line_drawing);
    // Arrows, blocks, accented letters.
    std::string others;
    for (const int code : {24, 25, 27, 26, 16, 219, 220, 223, 177, 130, 154, 225, 0, 255}) {
      others += c.glyphs[static_cast<std::uint8_t>(code)].bytes[0];
    }
    EXPECT_EQ(others, "^v<>>####eUB  ");
  }
}

TEST(TerminalScreenTest, TheLocaleSaysWhetherTheTerminalTakesUtf8) {
  struct Case {
    const char* lc_all;
    const char* lc_ctype;
    const char* lang;
    bool utf8;
  };
  const Case cases[] = {
      {nullptr, nullptr, "C.UTF-8", true},
      {nullptr, nullptr, "C", false},
      {"POSIX", nullptr, "C.UTF-8", false},
      {nullptr, nullptr, nullptr, false},
      {"", "", "C.utf8", true},
      {nullptr, "C", "C.UTF-8", false},
      {nullptr, "C.UTF-8", "C", true},
      {nullptr, nullptr, "en_GB.ISO-8859-1", false},
      {nullptr, nullptr, "de_DE.utf8", true},
      {nullptr, nullptr, "sv_SE.UTF-8@euro", true},
      {nullptr, nullptr, "fr_FR@euro", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lc_all ? c.lc_all : "-") + " " + (c.lc_ctype ? c.lc_ctype : "-") +
                 " " + (c.lang ? c.lang : "-"));
    EXPECT_EQ(LocaleIsUtf8([&](const char* name) -> const char* {
                const std::string_view n = name;
                return n == "LC_ALL"     ? c.lc_all
                       : n == "LC_CTYPE" ? c.lc_ctype
                       : n == "LANG"     ? c.lang
                                         : nullptr;
              }),
              c.utf8);
  }
}

TEST(TerminalScreenTest, BlanksOfAnotherForegroundAreWrittenOverRatherThanSteppedOver) {
  // A changed cell two places on along a row of blanks in the same background but another
  // foreground: writing the blank again costs one byte where a cursor step costs three.
  ScreenEncoder encoder(ColourMode::kTheme16);
  TerminalModel model(kColumns, kRows);
  Screen screen = MenuScreen();
  for (int c = 10; c <= 20; ++c) At(screen, 5, c) = {' ', 3, 1, false};
  At(screen, 5, 11).code = 'A';
  At(screen, 5, 11).foreground = 7;
  Encode(encoder, screen, model);
  At(screen, 5, 10) = {'B', 7, 1, false};
  At(screen, 5, 12) = {'C', 7, 1, false};
  std::string out;
  encoder.Encode(screen, out);
  model.Apply(out);
  model.ExpectShows(screen, "blanks rewritten");
  EXPECT_EQ(out.find("\x1b[C"), std::string::npos) << out;
}

// Many frames of scattered changes (runs, single cells, the last column, the cursor) must leave
// a terminal 80 columns wide and a wider one showing exactly the screen.
// With erasing in the background colour (bce), and with the screen centred in a larger
// terminal, the surround stays black.
TEST(TerminalScreenTest, RandomChangesKeepTheTerminalExact) {
  struct Layout {
    int width, height, top, left;
    bool bce;
  };
  struct Sending {
    ColourMode mode;
    bool ascii;
  };
  for (const auto [mode, ascii] :
       {Sending{ColourMode::kTheme16, false}, Sending{ColourMode::kTrueColour, false},
        Sending{ColourMode::kTheme16, true}}) {
    const GlyphSet glyphs = ascii ? AsciiGlyphs() : GlyphSet();
    for (const Layout& layout :
         {Layout{kColumns, 30, 0, 0, false}, Layout{100, 30, 0, 0, false},
          Layout{kColumns, kRows, 0, 0, true}, Layout{100, 30, 2, 10, true},
          Layout{81, 26, 0, 0, true}, Layout{120, 40, 7, 20, false},
          // One row short: the bottom row is left out, and nothing may scroll the terminal.
          Layout{kColumns, kRows - 1, 0, 0, false}, Layout{kColumns, kRows - 1, 0, 0, true},
          Layout{90, kRows - 1, 0, 5, true}}) {
      const int width = layout.width;
      const int shown = std::min(layout.height, kRows);
      std::mt19937 random(width * 7 + layout.height + static_cast<int>(mode) +
                          (layout.bce ? 1 : 0) + (ascii ? 3 : 0));
      auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
      ScreenEncoder encoder(mode, "\x1b[?25l", "\x1b[?25h", layout.bce, glyphs);
      encoder.SetOrigin(layout.top, layout.left, width, shown);
      TerminalModel model(width, layout.height, layout.bce);
      Screen screen = MenuScreen();
      Encode(encoder, screen, model);
      for (int frame = 0; frame < 300; ++frame) {
        const int changes = pick(6);
        for (int k = 0; k < changes; ++k) {
          const int row = pick(kRows), column = pick(kColumns), length = 1 + pick(12);
          const auto code = static_cast<std::uint8_t>(pick(256));
          const auto fg = static_cast<std::uint8_t>(pick(3) == 0 ? pick(16) : 14);
          const auto bg = static_cast<std::uint8_t>(pick(3) == 0 ? pick(16) : 1);
          const bool blink = pick(10) == 0;
          for (int c = column; c < std::min(kColumns, column + length); ++c) {
            At(screen, row, c) = {pick(2) == 0 ? code : At(screen, row, c).code, fg, bg, blink};
          }
        }
        if (frame == 10) {
          // Once a new screen: a box of other colours over much of it, with words in
          // it, which the encoder plans row by row.
          const int top = pick(6), left = pick(30);
          const int bottom = std::min(kRows, top + 8 + pick(16));
          const int right = std::min(kColumns, left + 20 + pick(50));
          const auto fg = static_cast<std::uint8_t>(pick(16));
          const auto bg = static_cast<std::uint8_t>(pick(16));
          for (int r = top; r < bottom; ++r) {
            for (int c = left; c < right; ++c) {
              const auto code = static_cast<std::uint8_t>(pick(3) == 0 ? 'a' + pick(26) : ' ');
              At(screen, r, c) = {code, pick(8) == 0 ? static_cast<std::uint8_t>(15) : fg, bg,
                                  false};
            }
          }
        }
        if (pick(4) == 0) {
          screen.cursor_visible = pick(2) == 0;
          screen.cursor_row = 1 + pick(kRows);
          screen.cursor_column = 1 + pick(kColumns);
        }
        if (frame == 150) encoder.Invalidate();
        Encode(encoder, screen, model);
        model.ExpectShows(screen,
                          "frame " + std::to_string(frame) + " width " + std::to_string(width) +
                              (layout.bce ? " bce" : "") + (ascii ? " ascii" : ""),
                          layout.top, layout.left, layout.bce, shown, ascii ? &glyphs : nullptr);
        EXPECT_FALSE(model.LineDrawing()) << "a frame ends in the normal character set";
        if (HasFailure()) return;
      }
    }
  }
}

// Runs of blanks cost an erase, not one byte each, where the terminal erases with the
// background; the screen is cleared once and the cursor hidden once.
TEST(TerminalScreenTest, FirstPaintErasesRunsOfBlanks) {
  for (ColourMode mode : {ColourMode::kTheme16, ColourMode::kTrueColour}) {
    const Screen screen = MenuScreen();
    ScreenEncoder plain(mode);
    TerminalModel plain_model(kColumns, kRows);
    const std::size_t written = Encode(plain, screen, plain_model);
    ScreenEncoder erasing(mode, "\x1b[?25l", "\x1b[?25h", true);
    erasing.CursorHidden();
    TerminalModel model(kColumns, kRows, true);
    model.cursor_visible = false;
    std::string out;
    erasing.Encode(screen, out);
    model.Apply(out);
    model.ExpectShows(screen, "bce first paint");
    EXPECT_LT(out.size() * 10, written * 6) << "erasing " << out.size() << ", writing " << written;
    auto count = [&](std::string_view what) {
      std::size_t n = 0;
      for (std::size_t at = out.find(what); at != std::string::npos; at = out.find(what, at + 1)) {
        ++n;
      }
      return n;
    };
    EXPECT_EQ(count("\x1b[2J"), 1u);
    EXPECT_EQ(count("\x1b[?25l"), 0u) << "the cursor is hidden already";
    std::cout << "first paint: " << written << " bytes written cell by cell, " << out.size()
              << " with erases\n";
  }
}

TEST(TerminalScreenTest, SizeNoticeFitsTheWindow) {
  for (auto [columns, rows] : {std::pair{70, 20}, std::pair{40, 10}, std::pair{12, 4}}) {
    TerminalModel model(columns, rows);
    model.Apply(EncodeSizeNotice(columns, rows));  // fails on a write that would scroll
    std::string shown;
    for (int r = 0; r < rows; ++r) {
      std::string line;
      for (int c = 0; c < columns; ++c) line += static_cast<char>(model.At(r, c).code);
      const auto first = line.find_first_not_of(' ');
      if (first == std::string::npos) continue;
      const auto last = line.find_last_not_of(' ');
      const int leading = static_cast<int>(first);
      const int trailing = columns - 1 - static_cast<int>(last);
      if (columns >= 40) {
        EXPECT_LE(std::abs(leading - trailing), 1) << "centred: " << line;
      }
      shown += line.substr(first, last - first + 1) + " ";
    }
    if (columns >= 40) {
      EXPECT_NE(shown.find("(this one is " + std::to_string(columns) + " x " +
                           std::to_string(rows) + ")"),
                std::string::npos)
          << shown;
    }
  }
}

}  // namespace
}  // namespace veldo::host
