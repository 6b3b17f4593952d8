// Turns the 80 x 25 text cells into the bytes that bring a terminal up to date.
//
// The encoder remembers what it sent last and writes only the cells that changed, with a cursor
// move only where the next changed cell is not where the terminal's cursor already stands and a
// colour change only where the colours differ. It produces bytes and touches no terminal.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace veldo::host {

enum class ColourMode {
  kTheme16,     // the terminal's 16 theme colours (30-37, 90-97, 40-47, 100-107)
  kTrueColour,  // the exact adapter colours as 24-bit values
};

class ScreenEncoder {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  // What one cell shows: a code page 437 character in colour numbers 0-15.
  struct Cell {
    std::uint8_t code = ' ';
    std::uint8_t foreground = 7;
    std::uint8_t background = 0;
    bool blinking = false;
    bool operator==(const Cell&) const = default;
  };

  struct Screen {
    std::array<Cell, kColumns * kRows> cells{};
    bool cursor_visible = false;
    int cursor_row = 1;  // 1-based, like the machine's text cursor
    int cursor_column = 1;
  };

  explicit ScreenEncoder(ColourMode mode, std::string hide_cursor = "\x1b[?25l",
                         std::string show_cursor = "\x1b[?25h");

  // Forgets what the terminal shows: the next Encode clears it and paints every cell.
  void Invalidate();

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

  void MoveTo(int row, int column, std::string& out);
  void SetPen(const Pen& pen, std::string& out);
  void AppendColour(std::uint8_t colour, bool background, std::string& out) const;

  ColourMode mode_;
  std::string hide_cursor_;
  std::string show_cursor_;
  std::array<Cell, kColumns * kRows> sent_{};
  bool valid_ = false;
  bool pen_known_ = false;
  Pen pen_;
  // The terminal's cursor, 0-based; -1 when unknown (after the last column, or at the start).
  int row_ = -1;
  int column_ = -1;
  bool cursor_shown_ = true;
};

// The bytes that clear a terminal of `columns` x `rows` and show, centred, that the program
// needs a larger window.
std::string EncodeSizeNotice(int columns, int rows);

}  // namespace veldo::host
