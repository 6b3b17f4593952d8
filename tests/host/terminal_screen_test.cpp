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

namespace veldo::host {
namespace {

using Cell = ScreenEncoder::Cell;
using Screen = ScreenEncoder::Screen;
constexpr int kColumns = ScreenEncoder::kColumns;
constexpr int kRows = ScreenEncoder::kRows;

// A small terminal: it understands what the encoder may send (cursor position and forward,
// erase display, colours, cursor visibility, UTF-8 text with the pending wrap of the last
// column) and fails the test on anything else or on a write that would scroll.
class TerminalModel {
 public:
  // bce: erasing fills with the current background, as terminfo's flag says; otherwise with
  // the terminal's default colours, which are none of the adapter's.
  TerminalModel(int columns, int rows, bool bce = false)
      : columns_(columns),
        rows_(rows),
        bce_(bce),
        cells_(static_cast<std::size_t>(columns * rows)) {}

  void Apply(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      if (bytes[i] == '\x1b') {
        i = ApplyEscape(bytes, i);
        continue;
      }
      const auto lead = static_cast<unsigned char>(bytes[i]);
      const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      char32_t u = length == 1 ? lead : lead & (0x3F >> (length - 1));
      for (std::size_t k = 1; k < length; ++k) {
        u = (u << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
      }
      Put(u);
      i += length;
    }
  }

  struct Shown {
    int code = ' ';
    int foreground = -1;
    int background = -1;
    bool blinking = false;
  };
  const Shown& At(int r, int c) const { return cells_[static_cast<std::size_t>(r * columns_ + c)]; }
  bool cursor_visible = true;
  int cursor_row = 0;
  int cursor_column = 0;

  // Fails unless the model shows the first `shown` rows of `screen` with its top left cell at
  // (top, left), and, when `surround` is set, black blanks everywhere else. A blank shows only
  // its background.
  void ExpectShows(const Screen& screen, const std::string& where, int top = 0, int left = 0,
                   bool surround = false, int shown = kRows) const {
    int mismatches = 0;
    if (surround) {
      for (int r = 0; r < rows_; ++r) {
        for (int c = 0; c < columns_; ++c) {
          if (r >= top && r < top + shown && c >= left && c < left + kColumns) continue;
          const Shown& got = At(r, c);
          if ((got.code != ' ' || got.background != 0) && ++mismatches <= 3) {
            ADD_FAILURE() << where << ": surround cell " << r + 1 << "," << c + 1 << " shows "
                          << got.code << " on " << got.background;
          }
        }
      }
    }
    for (int r = 0; r < shown; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        const Cell& want = screen.cells[static_cast<std::size_t>(r * kColumns + c)];
        const Shown& got = At(top + r, left + c);
        const int want_code = want.code == 0 ? ' ' : want.code;
        const bool blank = want_code == ' ' && got.code == ' ';
        if (got.code != want_code || got.background != want.background ||
            (!blank && (got.foreground != want.foreground || got.blinking != want.blinking))) {
          if (++mismatches <= 3) {
            ADD_FAILURE() << where << ": cell " << r + 1 << "," << c + 1 << " shows " << got.code
                          << " " << got.foreground << "/" << got.background << ", wanted "
                          << want_code << " " << int{want.foreground} << "/"
                          << int{want.background};
          }
        }
      }
    }
    const bool cursor_shown = screen.cursor_visible && screen.cursor_row <= shown;
    EXPECT_EQ(cursor_visible, cursor_shown) << where;
    if (cursor_shown) {
      EXPECT_EQ(cursor_row - top + 1, screen.cursor_row) << where;
      EXPECT_EQ(cursor_column - left + 1, screen.cursor_column) << where;
    }
  }

 private:
  void Put(char32_t u) {
    if (wrap_pending_) {
      wrap_pending_ = false;
      cursor_column = 0;
      if (++cursor_row >= rows_) {
        ADD_FAILURE() << "the terminal would scroll";
        cursor_row = rows_ - 1;
      }
    }
    const int code = pc::UnicodeToCp437(u);
    EXPECT_GE(code, 0) << "not a code page character: " << static_cast<std::uint32_t>(u);
    cells_[static_cast<std::size_t>(cursor_row * columns_ + cursor_column)] = {code, fg_, bg_,
                                                                               blink_};
    if (cursor_column + 1 < columns_) {
      ++cursor_column;
    } else {
      wrap_pending_ = true;
    }
  }

  std::size_t ApplyEscape(std::string_view bytes, std::size_t i) {
    EXPECT_LT(i + 1, bytes.size());
    EXPECT_EQ(bytes[i + 1], '[') << "only CSI sequences expected";
    std::size_t j = i + 2;
    const bool private_mode = j < bytes.size() && bytes[j] == '?';
    if (private_mode) ++j;
    std::vector<int> params;
    std::string number;
    while (j < bytes.size() && ((bytes[j] >= '0' && bytes[j] <= '9') || bytes[j] == ';')) {
      if (bytes[j] == ';') {
        params.push_back(number.empty() ? -1 : std::stoi(number));
        number.clear();
      } else {
        number += bytes[j];
      }
      ++j;
    }
    params.push_back(number.empty() ? -1 : std::stoi(number));
    EXPECT_LT(j, bytes.size()) << "sequence cut off";
    const char final_byte = bytes[j];
    auto param = [&](std::size_t k, int fallback) {
      return k < params.size() && params[k] > 0 ? params[k] : fallback;
    };
    if (private_mode) {
      EXPECT_EQ(params, std::vector{25});
      EXPECT_TRUE(final_byte == 'h' || final_byte == 'l');
      cursor_visible = final_byte == 'h';
    } else if (final_byte == 'H') {
      EXPECT_LE(param(0, 1), rows_) << "a row below the terminal";
      EXPECT_LE(param(1, 1), columns_) << "a column right of the terminal";
      cursor_row = std::min(param(0, 1), rows_) - 1;
      cursor_column = std::min(param(1, 1), columns_) - 1;
      wrap_pending_ = false;
    } else if (final_byte == 'C') {
      cursor_column = std::min(cursor_column + param(0, 1), columns_ - 1);
      wrap_pending_ = false;
    } else if (final_byte == 'J') {
      EXPECT_EQ(params, std::vector{2});
      for (Shown& s : cells_) s = {' ', fg_, erase_bg(), false};
    } else if (final_byte == 'X') {  // erase characters: the cursor stays
      for (int c = cursor_column; c < std::min(columns_, cursor_column + param(0, 1)); ++c) {
        cells_[static_cast<std::size_t>(cursor_row * columns_ + c)] = {' ', fg_, erase_bg(), false};
      }
      wrap_pending_ = false;
    } else if (final_byte == 'K') {  // erase to the end of the line
      EXPECT_EQ(params, std::vector{-1});
      for (int c = cursor_column; c < columns_; ++c) {
        cells_[static_cast<std::size_t>(cursor_row * columns_ + c)] = {' ', fg_, erase_bg(), false};
      }
      wrap_pending_ = false;
    } else if (final_byte == 'm') {
      Sgr(params);
    } else {
      ADD_FAILURE() << "unexpected sequence ending in " << final_byte;
    }
    return j + 1;
  }

  static int FromRgb(int r, int g, int b) {
    const auto rgb = static_cast<std::uint32_t>((r << 16) | (g << 8) | b);
    for (int n = 0; n < 16; ++n) {
      if (PaletteRgb(pc::StandardColour(n)) == rgb) return n;
    }
    ADD_FAILURE() << "not an adapter colour";
    return -1;
  }

  void Sgr(const std::vector<int>& p) {
    // The terminal's order (red first) against the adapter's (blue first); it is its own inverse.
    constexpr std::array<int, 8> kIndex = {0, 4, 2, 6, 1, 5, 3, 7};
    for (std::size_t k = 0; k < p.size(); ++k) {
      const int v = p[k] < 0 ? 0 : p[k];
      if (v == 0) {
        fg_ = bg_ = -1;
        blink_ = false;
      } else if (v == 5 || v == 25) {
        blink_ = v == 5;
      } else if ((v == 38 || v == 48) && k + 4 < p.size() && p[k + 1] == 2) {
        (v == 38 ? fg_ : bg_) = FromRgb(p[k + 2], p[k + 3], p[k + 4]);
        k += 4;
      } else if (v >= 30 && v <= 37) {
        fg_ = kIndex[v - 30];
      } else if (v >= 90 && v <= 97) {
        fg_ = kIndex[v - 90] + 8;
      } else if (v >= 40 && v <= 47) {
        bg_ = kIndex[v - 40];
      } else if (v >= 100 && v <= 107) {
        bg_ = kIndex[v - 100] + 8;
      } else {
        ADD_FAILURE() << "unexpected SGR " << v;
      }
    }
  }

  int erase_bg() const { return bce_ ? bg_ : -1; }

  int columns_;
  int rows_;
  bool bce_;
  std::vector<Shown> cells_;
  int fg_ = -1, bg_ = -1;
  bool blink_ = false;
  bool wrap_pending_ = false;
};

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

TEST(TerminalScreenTest, TypingWhereTheCursorStandsSendsOnlyTheCharacter) {
  ScreenEncoder encoder(ColourMode::kTheme16);
  TerminalModel model(kColumns, kRows);
  Screen screen = MenuScreen();
  screen.cursor_visible = true;
  screen.cursor_row = 10;
  screen.cursor_column = 20;
  Encode(encoder, screen, model);
  // Characters typed into a field one by one, in the colours of the field.
  for (const char ch : std::string("Rex")) {
    // At() counts from 0, the cursor from 1.
    Cell& cell = At(screen, screen.cursor_row - 1, screen.cursor_column - 1);
    cell = {static_cast<std::uint8_t>(ch), At(screen, 9, 18).foreground,
            At(screen, 9, 18).background, false};
    ++screen.cursor_column;
    std::string out;
    encoder.Encode(screen, out);
    model.Apply(out);
    // The first may set the field's colours; none hides, shows or moves the cursor.
    EXPECT_EQ(out.substr(out.size() - 1), std::string(1, ch));
    EXPECT_EQ(out.find("\x1b[?25"), std::string::npos) << out;
    EXPECT_EQ(out.find('H'), std::string::npos) << out;
    if (ch != 'R') {
      EXPECT_EQ(out, std::string(1, ch));
    }
  }
  model.ExpectShows(screen, "after typing");
  // A change away from the cursor hides it while the screen is drawn and shows it again.
  At(screen, 2, 2).code = '#';
  std::string out;
  encoder.Encode(screen, out);
  model.Apply(out);
  EXPECT_NE(out.find("\x1b[?25l"), std::string::npos);
  EXPECT_NE(out.find("\x1b[?25h"), std::string::npos);
  model.ExpectShows(screen, "after a change elsewhere");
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
  for (ColourMode mode : {ColourMode::kTheme16, ColourMode::kTrueColour}) {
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
                          (layout.bce ? 1 : 0));
      auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
      ScreenEncoder encoder(mode, "\x1b[?25l", "\x1b[?25h", layout.bce);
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
        if (pick(4) == 0) {
          screen.cursor_visible = pick(2) == 0;
          screen.cursor_row = 1 + pick(kRows);
          screen.cursor_column = 1 + pick(kColumns);
        }
        if (frame == 150) encoder.Invalidate();
        Encode(encoder, screen, model);
        model.ExpectShows(screen,
                          "frame " + std::to_string(frame) + " width " + std::to_string(width) +
                              (layout.bce ? " bce" : ""),
                          layout.top, layout.left, layout.bce, shown);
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
