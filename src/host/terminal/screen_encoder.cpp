// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/terminal/screen_encoder.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "host/picture/frame.h"
#include "pc/display.h"

namespace veldo::host {
namespace {

// The adapter's colour order (blue first) against the terminal's (red first).
constexpr std::array<int, 8> kAnsiIndex = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendNumber(int n, std::string& out) {
  out += std::to_string(n);
}

void AppendCursorPosition(int row, int column, std::string& out) {
  out += "\x1b[";
  if (row > 0 || column > 0) AppendNumber(row + 1, out);
  if (column > 0) {
    out += ';';
    AppendNumber(column + 1, out);
  }
  out += 'H';
}

// Below this many blanks, writing them costs no more than erasing them and moving on.
constexpr int kShortestErase = 8;

}  // namespace

ScreenEncoder::ScreenEncoder(ColourMode mode, std::string hide_cursor, std::string show_cursor,
                             bool erases_with_background, GlyphSet glyphs)
    : mode_(mode),
      hide_cursor_(std::move(hide_cursor)),
      show_cursor_(std::move(show_cursor)),
      erases_with_background_(erases_with_background),
      glyphs_(std::move(glyphs)) {
  MakeColourCodes();
}

void ScreenEncoder::Invalidate() {
  valid_ = false;
  pen_known_ = false;
  row_ = column_ = -1;
}

void ScreenEncoder::SetOrigin(int row, int column, int terminal_columns, int shown_rows) {
  row = std::max(row, 0);
  column = std::max(column, 0);
  terminal_columns = std::max(terminal_columns, column + kColumns);
  shown_rows = std::clamp(shown_rows, 1, kRows);
  if (row == origin_row_ && column == origin_column_ && terminal_columns == terminal_columns_ &&
      shown_rows == shown_rows_) {
    return;
  }
  origin_row_ = row;
  origin_column_ = column;
  terminal_columns_ = terminal_columns;
  shown_rows_ = shown_rows;
  Invalidate();
}

void ScreenEncoder::CursorPosition(int row, int column, std::string& out) const {
  AppendCursorPosition(row + origin_row_, column + origin_column_, out);
}

std::size_t ScreenEncoder::CursorPositionLength(int row, int column) const {
  std::string s;
  CursorPosition(row, column, s);
  return s.size();
}

int ScreenEncoder::EraseRun(const Screen& screen, int row, int column, std::string& out) {
  if (!erases_with_background_) return 0;
  const Cell& first = screen.cells[static_cast<std::size_t>(row * kColumns + column)];
  if (!first.Blank()) return 0;
  int end = column;
  while (end + 1 < kColumns) {
    const Cell& next = screen.cells[static_cast<std::size_t>(row * kColumns + end + 1)];
    if (!next.Blank() || next.background != first.background) break;
    ++end;
  }
  const int length = end - column + 1;
  // Erasing to the end of the line is shortest, but only where the screen's last column is the
  // terminal's: otherwise it would colour the black surround.
  const bool to_line_end =
      end == kColumns - 1 && origin_column_ + kColumns == terminal_columns_ && length > 3;
  if (!to_line_end && length < kShortestErase) return 0;
  MoveTo(row, column, out);
  if (!pen_known_ || pen_.background != first.background) {
    SetPen({pen_known_ ? pen_.foreground : first.foreground, first.background, false}, out);
  }
  if (to_line_end) {
    out += "\x1b[K";
  } else {
    out += "\x1b[";
    AppendNumber(length, out);
    out += 'X';
  }
  for (int c = column; c <= end; ++c) {
    sent_[static_cast<std::size_t>(row * kColumns + c)] = {' ', pen_.foreground, pen_.background,
                                                           pen_.blinking};
  }
  return length;  // the cursor stays where the run starts
}

void ScreenEncoder::Encode(const Screen& screen, std::string& out) {
  // The ways to bring the terminal up to date: the changes, or (where a terminal erases with
  // the background) a clear to black and all that is not a black blank, which is shorter for a
  // screen that is mostly black; each drawn cell by cell and, where no character needs the
  // line-drawing set switched, and the frame is large, row by row along the cheapest way. The
  // shortest is sent. The first picture of a session is always drawn after a clear.
  std::string best;
  ScreenEncoder best_state = *this;
  best_state.Draw(screen, !valid_, nullptr, best);
  // The other ways are worth trying for a new screen (the first picture of a session too),
  // not for the few cells of a typed character or a highlight move, which they only redraw at
  // greater length.
  constexpr std::size_t kOtherWaysFrom = 256;
  if (best.size() < kOtherWaysFrom) {
    *this = std::move(best_state);
    out += best;
    return;
  }
  const bool may_plan = glyphs_.EnterLineDrawing().empty();
  auto consider = [&](bool clear, bool planned) {
    ScreenEncoder trial = *this;
    std::string bytes;
    trial.Draw(screen, clear, planned ? &plan_memory_.Get() : nullptr, bytes);
    if (bytes.size() < best.size()) {
      best = std::move(bytes);
      best_state = std::move(trial);
    }
  };
  if (may_plan) consider(!valid_, true);
  // A clear and the rest planned saves next to nothing over the better of the two alone, at the
  // cost of a second search.
  if (valid_ && erases_with_background_) consider(true, false);
  *this = std::move(best_state);
  out += best;
}

void ScreenEncoder::Draw(const Screen& screen, bool clear, PlanBuffers* plan, std::string& out) {
  const bool full = clear;
  if (full) {
    // SGR 0 gives the terminal's default colours, which need not be any of ours: the clear
    // is made in black, the colour of the surround. A terminal that erases with the background
    // then shows black blanks everywhere, and only the rest need writing. (The clear leaves
    // the cursor where it stands.)
    if (!pen_known_) {
      SetPen({7, 0, false}, out);
    } else if (pen_.background != 0) {
      SetPen({pen_.foreground, 0, pen_.blinking}, out);
    }
    out += "\x1b[2J";
    if (erases_with_background_) sent_.fill(Cell{' ', 7, 0, false});
  }
  const bool planned = plan != nullptr;
  if (planned) PlanFrame(screen, full && !erases_with_background_, *plan, out);
  for (int row = 0; row < (planned ? 0 : shown_rows_); ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const std::size_t i = static_cast<std::size_t>(row * kColumns + column);
      const Cell& cell = screen.cells[i];
      if ((!full || erases_with_background_) && cell.LooksLike(sent_[i])) continue;
      if (cursor_shown_ && (row_ != row || column_ != column)) {
        // A visible cursor would be seen travelling over the screen while it is drawn. Cells
        // written where it stands (a typed character) move it no further than typing does.
        out += hide_cursor_;
        cursor_shown_ = false;
      }
      if (const int erased = EraseRun(screen, row, column, out); erased > 0) {
        column += erased - 1;
        continue;
      }
      MoveTo(row, column, out);
      if (cell.Blank()) {
        // A blank shows only its background: keep the colours held, or take those of the next
        // character of the row on the same background, which may save a change there.
        if (!pen_known_ || pen_.background != cell.background) {
          SetPen(BlankPen(screen, row, column), out);
        }
      } else {
        SetPen({cell.foreground, cell.background, cell.blinking}, out);
      }
      PutGlyph(cell.code, out);
      sent_[i] = {cell.code, pen_.foreground, pen_.background, pen_.blinking};
      if (column + 1 < kColumns) {
        column_ = column + 1;
      } else {
        // After the last column a terminal 80 wide holds the cursor waiting to wrap, a wider
        // one moves on: either way the next cell needs a cursor move.
        row_ = column_ = -1;
      }
    }
  }
  valid_ = true;
  if (line_drawing_) {
    out += glyphs_.LeaveLineDrawing();
    line_drawing_ = false;
  }

  const bool want_cursor = screen.cursor_visible && screen.cursor_row >= 1 &&
                           screen.cursor_row <= shown_rows_ && screen.cursor_column >= 1 &&
                           screen.cursor_column <= kColumns;
  if (want_cursor) {
    MoveTo(screen.cursor_row - 1, screen.cursor_column - 1, out);
    if (!cursor_shown_) {
      out += show_cursor_;
      cursor_shown_ = true;
    }
  } else if (cursor_shown_) {
    out += hide_cursor_;
    cursor_shown_ = false;
  }
}

ScreenEncoder::Pen ScreenEncoder::BlankPen(const Screen& screen, int row, int column) const {
  const std::uint8_t background =
      screen.cells[static_cast<std::size_t>(row * kColumns + column)].background;
  for (int c = column + 1; c < kColumns; ++c) {
    const Cell& next = screen.cells[static_cast<std::size_t>(row * kColumns + c)];
    if (next.Blank() || next.LooksLike(sent_[static_cast<std::size_t>(row * kColumns + c)]))
      continue;
    if (next.background == background) return {next.foreground, background, next.blinking};
    break;
  }
  if (pen_known_) return {pen_.foreground, background, pen_.blinking};
  return {7, background, false};
}

void ScreenEncoder::MoveTo(int row, int column, std::string& out) {
  if (row_ == row && column_ == column) return;
  const std::size_t jump = CursorPositionLength(row, column);
  if (row_ == row && column_ >= 0 && column_ < column) {
    const int gap = column - column_;
    // Moving forward: either step over the cells or write them again. Writing them again is
    // only possible when they have the current colours, as nothing else changes then.
    std::string step = "\x1b[";
    if (gap > 1) AppendNumber(gap, step);
    step += 'C';
    std::size_t rewrite = 0;
    bool can_rewrite = pen_known_;
    for (int c = column_; c < column && can_rewrite; ++c) {
      const Cell& cell = sent_[static_cast<std::size_t>(row * kColumns + c)];
      // A blank shows only its background, so any pen of that background writes it again.
      can_rewrite = (cell.Blank() ? cell.background == pen_.background
                                  : Pen{cell.foreground, cell.background, cell.blinking} == pen_) &&
                    Rewritable(cell.code);
      rewrite += glyphs_[cell.code].size;
    }
    if (can_rewrite && rewrite <= step.size() && rewrite <= jump) {
      for (int c = column_; c < column; ++c) {
        out += glyphs_[sent_[static_cast<std::size_t>(row * kColumns + c)].code].Bytes();
      }
      column_ = column;
      return;
    }
    if (step.size() < jump) {
      out += step;
      column_ = column;
      return;
    }
  }
  CursorPosition(row, column, out);
  row_ = row;
  column_ = column;
}

// A space is a space in either set, so it never needs a switch.
bool ScreenEncoder::Rewritable(std::uint8_t code) const {
  const GlyphSet::Glyph& glyph = glyphs_[code];
  return glyph.line_drawing == line_drawing_ || glyph.Bytes() == " ";
}

void ScreenEncoder::PutGlyph(std::uint8_t code, std::string& out) {
  const GlyphSet::Glyph& glyph = glyphs_[code];
  if (!Rewritable(code)) {
    out += glyph.line_drawing ? glyphs_.EnterLineDrawing() : glyphs_.LeaveLineDrawing();
    line_drawing_ = glyph.line_drawing;
  }
  out += glyph.Bytes();
}

void ScreenEncoder::SetPen(const Pen& pen, std::string& out) {
  if (pen_known_ && pen == pen_) return;
  AppendPenChange(pen_known_ ? &pen_ : nullptr, pen, out);
  pen_ = pen;
  pen_known_ = true;
}

template <typename Put>
void ScreenEncoder::PenChange(const Pen* from, const Pen& pen, Put put) const {
  put("\x1b[");
  bool first = true;
  auto separate = [&] {
    if (!first) put(";");
    first = false;
  };
  if (from == nullptr) {
    put("0");
    first = false;
    if (pen.blinking) put(";5");
    separate();
    put(ColourCode(pen.foreground, false));
    separate();
    put(ColourCode(pen.background, true));
  } else {
    if (pen.blinking != from->blinking) {
      separate();
      put(pen.blinking ? "5" : "25");
    }
    if (pen.foreground != from->foreground) {
      separate();
      put(ColourCode(pen.foreground, false));
    }
    if (pen.background != from->background) {
      separate();
      put(ColourCode(pen.background, true));
    }
  }
  put("m");
}

void ScreenEncoder::AppendPenChange(const Pen* from, const Pen& pen, std::string& out) const {
  PenChange(from, pen, [&](std::string_view piece) { out += piece; });
}

int ScreenEncoder::PenChangeLength(const Pen* from, const Pen& pen) const {
  std::size_t length = 0;
  PenChange(from, pen, [&](std::string_view piece) { length += piece.size(); });
  return static_cast<int>(length);
}

std::string_view ScreenEncoder::ColourCode(std::uint8_t colour, bool background) const {
  const ColourText& code = colour_codes_[(background ? 16u : 0u) + (colour & 15u)];
  return {code.text.data(), code.size};
}

void ScreenEncoder::MakeColourCodes() {
  for (std::uint8_t colour = 0; colour < 16; ++colour) {
    for (const bool background : {false, true}) {
      std::string out;
      if (mode_ == ColourMode::kTrueColour) {
        const std::uint32_t rgb = PaletteRgb(pc::StandardColour(colour));
        out += background ? "48;2;" : "38;2;";
        AppendNumber(static_cast<int>((rgb >> 16) & 0xFF), out);
        out += ';';
        AppendNumber(static_cast<int>((rgb >> 8) & 0xFF), out);
        out += ';';
        AppendNumber(static_cast<int>(rgb & 0xFF), out);
      } else {
        const int base = background ? (colour >= 8 ? 100 : 40) : (colour >= 8 ? 90 : 30);
        AppendNumber(base + kAnsiIndex[colour & 7], out);
      }
      ColourText& code = colour_codes_[(background ? 16u : 0u) + colour];
      code.size = static_cast<std::uint8_t>(out.size());
      std::copy(out.begin(), out.end(), code.text.begin());
    }
  }
}

std::string EncodeSizeNotice(int columns, int rows) {
  constexpr int kColumns = ScreenEncoder::kColumns, kFewestRows = ScreenEncoder::kFewestRows;
  // A size stays on one line: its spaces are kHold while the text is wrapped.
  constexpr char kHold = '\x01';
  const std::string text = "VELDO needs a window of at least " + std::to_string(kColumns) + kHold +
                           'x' + kHold + std::to_string(kFewestRows) + " characters (this one is " +
                           std::to_string(columns) + kHold + 'x' + kHold + std::to_string(rows) +
                           "). Please enlarge it.";
  // Word-wrapped to the window, leaving a margin where there is room for one.
  const int width = columns > 20 ? columns - 4 : std::max(columns, 1);
  std::vector<std::string> lines;
  std::string line;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find(' ', pos);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(pos, end - pos);
    pos = end + 1;
    while (static_cast<int>(word.size()) > width) {  // a word wider than the window is cut
      if (!line.empty()) lines.push_back(std::move(line));
      line.clear();
      lines.push_back(word.substr(0, static_cast<std::size_t>(width)));
      word.erase(0, static_cast<std::size_t>(width));
    }
    if (word.empty()) continue;
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      lines.push_back(std::move(line));
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  for (std::string& l : lines) std::replace(l.begin(), l.end(), kHold, ' ');
  if (rows > 0 && static_cast<int>(lines.size()) > rows)
    lines.resize(static_cast<std::size_t>(rows));

  std::string out = "\x1b[0m\x1b[H\x1b[2J";
  const int top = std::max(0, (rows - static_cast<int>(lines.size())) / 2);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int left = std::max(0, (columns - static_cast<int>(lines[i].size())) / 2);
    AppendCursorPosition(top + static_cast<int>(i), left, out);
    out += lines[i];
  }
  return out;
}

}  // namespace veldo::host
