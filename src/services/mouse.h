// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "pc/geometry.h"
#include "pc/machine.h"

namespace veldo::services {

// The program's view of the mouse driver. Coordinates are the driver's virtual screen: pixels
// in the graphics modes, 8 units per text cell in the 80 x 25 text mode.
class Mouse {
 public:
  struct Presses {
    int left = 0;
    int right = 0;
  };
  struct Buttons {
    int left = 0;  // -1 while held, 0 when up
    int right = 0;
  };
  using Point = pc::PixelPoint;
  using Cell = pc::CellPoint;

  explicit Mouse(pc::Machine& machine) : machine_(machine) {}

  // Number of buttons; 0 when no usable driver is installed (the driver is then never called).
  int ResetMouse();
  void ShowPointer() { machine_.Mouse().Show(); }
  void HidePointer() { machine_.Mouse().Hide(); }
  // Presses of the left and then the right button since the last reading; the reading clears
  // them. The positions of the last presses are kept.
  Presses ReadPresses();
  Buttons ReadButtons();
  Point PointerPixel() const { return {machine_.Mouse().X(), machine_.Mouse().Y()}; }
  Cell PointerCell() const;
  void SetPointerPixel(int x, int y) { machine_.Mouse().SetPosition(x, y); }
  void SetPointerCell(int row, int column);
  void LimitPointerPixel(int x_min, int y_min, int x_max, int y_max);
  void LimitPointerCell(int top, int left, int bottom, int right);
  void WaitRetraces(std::uint32_t count) { machine_.WaitRetraces(count); }
  Point LastLeftPress() const { return last_left_; }
  Point LastRightPress() const { return last_right_; }

 private:
  pc::Machine& machine_;
  Point last_left_, last_right_;
};

}  // namespace veldo::services
