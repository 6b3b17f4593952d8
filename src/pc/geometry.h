// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace veldo::pc {

// A text cell, row and column counted from 1.
struct CellPoint {
  int row = 0;
  int column = 0;
};

struct PixelPoint {
  int x = 0, y = 0;
};

// A rectangle of text cells, rows and columns counted from 1, both corners inside.
struct CellRect {
  int top = 0, left = 0, bottom = 0, right = 0;
  constexpr bool Contains(CellPoint p) const {
    return top <= p.row && p.row <= bottom && left <= p.column && p.column <= right;
  }
};

// A rectangle of pixels from (x1, y1) to (x2, y2), both corners inside.
struct PixelRect {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  constexpr bool Contains(PixelPoint p) const {
    return x1 <= p.x && p.x <= x2 && y1 <= p.y && p.y <= y2;
  }
};

}  // namespace veldo::pc
