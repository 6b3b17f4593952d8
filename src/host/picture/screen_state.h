// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "host/picture/frame.h"
#include "pc/machine.h"

namespace veldo::host {

// Everything that decides what the window shows. When two keys compare equal the picture is the
// same, so the texture needs no new upload.
struct ScreenKey {
  pc::ScreenMode mode = pc::ScreenMode::kText80x25;
  std::uint64_t picture = 0;  // display memory generation, or text memory generation in text mode
  int page_offset = 0;        // the displayed page (graphics); moving it changes no memory
  bool mono_text = false;     // which adapter's text memory is shown
  bool blink = false;
  bool pointer_visible = false;
  int pointer_x = 0;  // pointer position while visible: pixels in graphics, cells in text mode
  int pointer_y = 0;
  bool operator==(const ScreenKey&) const = default;
};

ScreenKey CurrentScreenKey(const pc::Machine& machine);

// The size of the screen in driver coordinates: the graphics mode's pixels, 640 x 200 in text
// mode.
void DriverScreenSize(const pc::Machine& machine, int& width, int& height);

// Copies a frame's pixels into texture memory whose rows are pitch bytes apart.
void CopyFrameRows(const Frame& frame, void* texture_pixels, int pitch);

}  // namespace veldo::host
