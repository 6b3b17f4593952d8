// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/context.h"

#include <algorithm>
#include <string_view>

namespace veldo::screens {

namespace {

// Text ends before the right border: column 80 in text, the light frame from pixel 625 in
// graphics. A line of a data file the user edited may be of any length; it must not run over
// the border, nor wrap onto the next row.
constexpr int kLastTextColumn = 79;
constexpr int kFramePixel = 625;
constexpr int kCellWidth = 8;

std::string_view Clip(std::string_view text, int room) {
  if (room <= 0) return {};
  return text.substr(0, std::min<std::size_t>(text.size(), static_cast<std::size_t>(room)));
}

}  // namespace

void Context::PrintAt() {
  if (cursor.text.empty()) return;
  if (GraphicsProfile()) {
    if (cursor.pixel_mode == 1) {
      const std::string_view text = Clip(cursor.text, (kFramePixel - cursor.column) / kCellWidth);
      if (text.empty()) return;
      graphics.DrawTextAtPixel(text, cursor.column, cursor.row, cursor.foreground,
                               cursor.background);
    } else {
      const int x = (cursor.column - 1) * kCellWidth;
      const std::string_view text = Clip(cursor.text, (kFramePixel - x) / kCellWidth);
      if (text.empty()) return;
      graphics.DrawTextAtCell(text, cursor.row, cursor.column, cursor.foreground,
                              cursor.background);
    }
    return;
  }
  const std::string_view text = Clip(cursor.text, kLastTextColumn - cursor.column + 1);
  if (text.empty()) return;
  video.WriteString(text, cursor.row, cursor.column,
                    services::MakeAttribute(cursor.foreground, cursor.background));
}

void Context::Print(std::string_view text, int row, int column, int foreground, int background) {
  cursor.text = text;
  cursor.row = row;
  cursor.column = column;
  cursor.foreground = foreground;
  cursor.background = background;
  PrintAt();
}

void Context::PrintPixel(std::string_view text, int x, int y, int foreground, int background) {
  cursor.pixel_mode = 1;
  Print(text, y, x, foreground, background);
  cursor.pixel_mode = 0;
}

TurnInput Context::ReadTurn() {
  TurnInput input{.key = pc::Key{machine.ReadKey()}};
  if (!mouse_present) return input;
  input.presses = mouse.ReadPresses();
  input.pixel = mouse.PointerPixel();
  input.cell = mouse.PointerCell();
  return input;
}

void Context::ShowPointer() {
  if (!mouse_present) return;
  // The screens hide the pointer more often than they show it; a show here means "make it
  // visible", so it takes as many driver shows as the counter needs. The counter is what
  // counts, not the visibility: without a driver installed nothing becomes visible, and the
  // shows stop once the counter stands at 0 all the same.
  while (machine.Mouse().ShowCounter() < 0) mouse.ShowPointer();
}

void Context::HidePointer() {
  if (mouse_present) mouse.HidePointer();
}

}  // namespace veldo::screens
