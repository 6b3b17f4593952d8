// SPDX-License-Identifier: GPL-3.0-or-later
// Turns the 80 x 25 text cells into the bytes that bring a terminal up to date.
//
// The encoder remembers what it sent last and writes only the cells that changed, with a cursor
// move only where the next changed cell is not where the terminal's cursor already stands and a
// colour change only where the colours differ. It produces bytes and touches no terminal.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "host/terminal/glyph_set.h"

namespace veldo::host {

enum class ColourMode {
  kTheme16,     // the terminal's 16 theme colours (30-37, 90-97, 40-47, 100-107)
  kTrueColour,  // the exact adapter colours as 24-bit values
};

class ScreenEncoder {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  // The fewest terminal rows the screen is shown in: one short leaves out the bottom row.
  static constexpr int kFewestRows = kRows - 1;

  // What one cell shows: a code page 437 character in colour numbers 0-15.
  struct Cell {
    std::uint8_t code = ' ';
    std::uint8_t foreground = 7;
    std::uint8_t background = 0;
    bool blinking = false;
    bool operator==(const Cell&) const = default;
    // A blank shows only its background: the character, the foreground and blinking do not
    // show.
    bool Blank() const { return code == ' ' || code == 0; }
    bool LooksLike(const Cell& o) const {
      return *this == o || (Blank() && o.Blank() && background == o.background);
    }
  };

  struct Screen {
    std::array<Cell, kColumns * kRows> cells{};
    bool cursor_visible = false;
    int cursor_row = 1;  // 1-based, like the machine's text cursor
    int cursor_column = 1;
  };

  // erases_with_background: the terminal fills what it erases with the current background
  // colour (terminfo's bce). Runs of blanks are then erased (ECH, EL) instead of written one by
  // one, and the full paint clears to black and writes only what is not black blank.
  // glyphs: how the characters are sent. A frame that switches the terminal's line-drawing set
  // on switches it off again before it ends, so the next starts in the normal set.
  explicit ScreenEncoder(ColourMode mode, std::string hide_cursor = "\x1b[?25l",
                         std::string show_cursor = "\x1b[?25h", bool erases_with_background = false,
                         GlyphSet glyphs = GlyphSet());

  // Forgets what the terminal shows: the next Encode clears it and paints every cell.
  void Invalidate();
  // The terminal's cursor is known to be hidden (the host hid it while taking the terminal).
  void CursorHidden() { cursor_shown_ = false; }
  // Where the screen stands in a terminal of terminal_columns: its top left cell, 0-based. A
  // larger terminal shows the screen centred with the surround in black. shown_rows is how many
  // of the screen's rows the terminal shows from the top: kRows, or kRows - 1 in a terminal one
  // row short, which leaves out the bottom row (on every text screen only the border). The
  // cursor is hidden while it stands on a row left out. Invalidates when any of it changes.
  void SetOrigin(int row, int column, int terminal_columns, int shown_rows = kRows);

  // Appends to `out` what turns the terminal's picture into `screen`; appends nothing when
  // they are already the same.
  void Encode(const Screen& screen, std::string& out);

  ColourMode Mode() const { return mode_; }

 private:
  struct Pen {
    std::uint8_t foreground = 0;
    std::uint8_t background = 0;
    bool blinking = false;
    bool operator==(const Pen&) const = default;
  };

  // What the row search reuses from row to row and frame to frame (screen_plan.cpp).
  struct PlanBuffers;
  // Holds them for the encoder. A copy of the encoder starts without them (they hold nothing
  // that lasts from one frame to the next), and keeps its own when another is assigned to it.
  class PlanMemory {
   public:
    PlanMemory();
    ~PlanMemory();
    PlanMemory(const PlanMemory&);
    PlanMemory& operator=(const PlanMemory&);
    PlanBuffers& Get();

   private:
    std::unique_ptr<PlanBuffers> buffers_;
  };

  // Draws what changed, or with `clear` clears the terminal first and draws everything that is
  // not a black blank (or, without bce, everything). `plan`: row by row along the cheapest way
  // (screen_plan.cpp), searched with those buffers; nullptr: cell by cell, each change the
  // cheapest on its own.
  void Draw(const Screen& screen, bool clear, PlanBuffers* plan, std::string& out);
  // Draws the rows of the screen that changed, each along a cheapest way, and the frame along
  // a cheapest of those; nothing_shown: no cell is on the terminal yet.
  void PlanFrame(const Screen& screen, bool nothing_shown, PlanBuffers& buffers, std::string& out);
  // Searches one row for its cheapest ways from each of those kept for the row before
  // (buffers.ways[starts_begin, starts_end); none: from the terminal's cursor and pen), and
  // keeps them in the buffers; nothing_shown: no cell of it is on the terminal yet.
  void PlanRow(const Screen& screen, int row, bool nothing_shown, PlanBuffers& buffers,
               std::size_t starts_begin, std::size_t starts_end);
  // Draws one row by a way PlanRow kept (buffers.ways[way]).
  void DrawWay(const Screen& screen, const PlanBuffers& buffers, std::size_t way, std::string& out);
  // The shortest cursor move from (from_row, from_column) (-1: not known; from_column 80: past
  // the last column) to (row, column), all 0-based within the screen: appended to *out where
  // it is given; returns its length.
  int Move(int from_row, int from_column, int row, int column, std::string* out) const;
  // The SGR that changes the terminal's pen from `from` (nullptr: not known) to `pen`.
  void AppendPenChange(const Pen* from, const Pen& pen, std::string& out) const;
  // The pen a blank at (row, column) is written with.
  Pen BlankPen(const Screen& screen, int row, int column) const;
  void MoveTo(int row, int column, std::string& out);
  void CursorPosition(int row, int column, std::string& out) const;
  std::size_t CursorPositionLength(int row, int column) const;
  // Erases the run of blanks from `column` in `row` that `screen` shows with one background,
  // when that is shorter than writing it; returns the number of cells erased (0: none).
  int EraseRun(const Screen& screen, int row, int column, std::string& out);
  void SetPen(const Pen& pen, std::string& out);
  // The character's bytes, with the switch into or out of the line-drawing set it needs.
  void PutGlyph(std::uint8_t code, std::string& out);
  // Whether the character can be written again as it is, in the set the terminal is in now.
  bool Rewritable(std::uint8_t code) const;
  // The bytes of a pen change, each piece given to put in turn.
  template <typename Put>
  void PenChange(const Pen* from, const Pen& pen, Put put) const;
  // The length of what AppendPenChange appends.
  int PenChangeLength(const Pen* from, const Pen& pen) const;
  // The SGR parameter that sets a colour (0-15) as the foreground or the background.
  std::string_view ColourCode(std::uint8_t colour, bool background) const;
  void MakeColourCodes();

  ColourMode mode_;
  std::string hide_cursor_;
  std::string show_cursor_;
  bool erases_with_background_;
  GlyphSet glyphs_;
  // ColourCode's texts, the 16 foregrounds then the 16 backgrounds ("38;2;255;255;255" at most).
  struct ColourText {
    std::array<char, 16> text{};
    std::uint8_t size = 0;
  };
  std::array<ColourText, 32> colour_codes_{};
  bool line_drawing_ = false;  // the terminal's line-drawing set is on
  int origin_row_ = 0;
  int origin_column_ = 0;
  int terminal_columns_ = kColumns;
  int shown_rows_ = kRows;
  std::array<Cell, kColumns * kRows> sent_{};
  bool valid_ = false;
  bool pen_known_ = false;
  Pen pen_;
  // The terminal's cursor, 0-based; -1 when unknown (after the last column, or at the start).
  int row_ = -1;
  int column_ = -1;
  bool cursor_shown_ = true;
  PlanMemory plan_memory_;
};

// The bytes that clear a terminal of `columns` x `rows` and show, centred, that the program
// needs a larger window.
std::string EncodeSizeNotice(int columns, int rows);

}  // namespace veldo::host
