// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A model terminal for the tests of what the terminal host sends.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/picture/frame.h"
#include "host/terminal/glyph_set.h"
#include "host/terminal/screen_encoder.h"
#include "pc/cp437.h"
#include "pc/display.h"

namespace veldo::testing {

constexpr int kScreenColumns = host::ScreenEncoder::kColumns;
constexpr int kScreenRows = host::ScreenEncoder::kRows;

// A small terminal: it understands what the encoder may send (cursor position, the moves up,
// down, forward and back, carriage return, line feed and backspace, erase display, colours, cursor
// visibility, UTF-8 text with the pending wrap of the last column, the VT100 line-drawing set
// switched on and off) and fails the test on anything else or on a write that would scroll. With
// whole_session it also takes what a host sends around the screen (alternate screen, keypad and
// mouse modes, window title stack) and ignores it.
class TerminalModel {
 public:
  // bce: erasing fills with the current background, as terminfo's flag says; otherwise with
  // the terminal's default colours, which are none of the adapter's.
  TerminalModel(int columns, int rows, bool bce = false, bool whole_session = false)
      : columns_(columns),
        rows_(rows),
        bce_(bce),
        whole_session_(whole_session),
        cells_(static_cast<std::size_t>(columns * rows)) {}

  void Apply(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      if (bytes[i] == '\x1b') {
        i = ApplyEscape(bytes, i);
        continue;
      }
      if (bytes[i] == '\r' || bytes[i] == '\n' || bytes[i] == '\b') {
        // Carriage return, line feed (the host sends it with the output processing off, so it
        // only moves down) and backspace; none of them wraps or scrolls.
        if (bytes[i] == '\r') cursor_column = 0;
        if (bytes[i] == '\b') cursor_column = std::max(cursor_column - 1, 0);
        if (bytes[i] == '\n') {
          EXPECT_LT(cursor_row + 1, rows_) << "the terminal would scroll";
          cursor_row = std::min(cursor_row + 1, rows_ - 1);
        }
        wrap_pending_ = false;
        ++i;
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
    int code = ' ';  // a code page character, or the byte drawn in the line-drawing set
    int foreground = -1;
    int background = -1;
    bool blinking = false;
    bool line_drawing = false;
  };
  const Shown& At(int r, int c) const { return cells_[static_cast<std::size_t>(r * columns_ + c)]; }
  bool LineDrawing() const { return line_drawing_; }  // the line-drawing set is on
  bool cursor_visible = true;
  int cursor_row = 0;
  int cursor_column = 0;

  // Fails unless the model shows the first `shown` rows of `screen` with its top left cell at
  // (top, left), and, when `surround` is set, black blanks everywhere else. A blank shows only
  // its background. With `glyphs`, each cell is to show its character as that set sends it.
  void ExpectShows(const host::ScreenEncoder::Screen& screen, const std::string& where, int top = 0,
                   int left = 0, bool surround = false, int shown = kScreenRows,
                   const host::GlyphSet* glyphs = nullptr) const {
    int mismatches = 0;
    if (surround) {
      for (int r = 0; r < rows_; ++r) {
        for (int c = 0; c < columns_; ++c) {
          if (r >= top && r < top + shown && c >= left && c < left + kScreenColumns) continue;
          const Shown& got = At(r, c);
          if ((got.code != ' ' || got.background != 0) && ++mismatches <= 3) {
            ADD_FAILURE() << where << ": surround cell " << r + 1 << "," << c + 1 << " shows "
                          << got.code << " on " << got.background;
          }
        }
      }
    }
    for (int r = 0; r < shown; ++r) {
      for (int c = 0; c < kScreenColumns; ++c) {
        const host::ScreenEncoder::Cell& want =
            screen.cells[static_cast<std::size_t>(r * kScreenColumns + c)];
        const Shown& got = At(top + r, left + c);
        int want_code = want.code == 0 ? ' ' : want.code;
        bool want_line_drawing = false;
        if (glyphs != nullptr) {
          want_code = static_cast<unsigned char>((*glyphs)[want.code].bytes[0]);
          want_line_drawing = (*glyphs)[want.code].line_drawing;
        }
        const bool blank = want_code == ' ' && got.code == ' ';
        if (got.code != want_code || (!blank && got.line_drawing != want_line_drawing) ||
            got.background != want.background ||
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
    // The line-drawing set changes only the characters from _ to ~.
    const bool drawn = line_drawing_ && u >= 0x5F && u <= 0x7E;
    cells_[static_cast<std::size_t>(cursor_row * columns_ + cursor_column)] = {code, fg_, bg_,
                                                                               blink_, drawn};
    if (cursor_column + 1 < columns_) {
      ++cursor_column;
    } else {
      wrap_pending_ = true;
    }
  }

  std::size_t ApplyEscape(std::string_view bytes, std::size_t i) {
    EXPECT_LT(i + 2, bytes.size());
    if (bytes[i + 1] == '(') {  // the character set: B normal, 0 line drawing
      EXPECT_TRUE(bytes[i + 2] == 'B' || bytes[i + 2] == '0') << bytes[i + 2];
      line_drawing_ = bytes[i + 2] == '0';
      return i + 3;
    }
    if (whole_session_ && (bytes[i + 1] == '=' || bytes[i + 1] == '>')) return i + 2;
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
      EXPECT_TRUE(final_byte == 'h' || final_byte == 'l');
      if (params == std::vector{25}) {
        cursor_visible = final_byte == 'h';
      } else {
        EXPECT_TRUE(whole_session_) << "private mode " << params[0];
      }
    } else if (whole_session_ && final_byte == 't') {  // the window title stack
    } else if (final_byte == 'H') {
      EXPECT_LE(param(0, 1), rows_) << "a row below the terminal";
      EXPECT_LE(param(1, 1), columns_) << "a column right of the terminal";
      cursor_row = std::min(param(0, 1), rows_) - 1;
      cursor_column = std::min(param(1, 1), columns_) - 1;
      wrap_pending_ = false;
    } else if (final_byte == 'C') {
      cursor_column = std::min(cursor_column + param(0, 1), columns_ - 1);
      wrap_pending_ = false;
    } else if (final_byte == 'D') {
      cursor_column = std::max(cursor_column - param(0, 1), 0);
      wrap_pending_ = false;
    } else if (final_byte == 'A' || final_byte == 'B') {
      cursor_row =
          std::clamp(cursor_row + (final_byte == 'B' ? 1 : -1) * param(0, 1), 0, rows_ - 1);
      wrap_pending_ = false;
    } else if (final_byte == 'G' || final_byte == 'd') {
      EXPECT_LE(param(0, 1), final_byte == 'G' ? columns_ : rows_) << "a place off the terminal";
      (final_byte == 'G' ? cursor_column : cursor_row) =
          std::min(param(0, 1), final_byte == 'G' ? columns_ : rows_) - 1;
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
      if (host::PaletteRgb(pc::StandardColour(n)) == rgb) return n;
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
  bool whole_session_;
  bool line_drawing_ = false;
  std::vector<Shown> cells_;
  int fg_ = -1, bg_ = -1;
  bool blink_ = false;
  bool wrap_pending_ = false;
};

}  // namespace veldo::testing
