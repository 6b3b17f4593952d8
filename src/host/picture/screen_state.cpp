// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/picture/screen_state.h"

#include <cstring>

namespace veldo::host {

ScreenKey CurrentScreenKey(const pc::Machine& machine) {
  ScreenKey key;
  key.mode = machine.Mode();
  const pc::MouseDriver& mouse = machine.Mouse();
  key.pointer_visible = mouse.Visible();
  if (machine.GraphicsMode()) {
    key.picture = machine.Display().Generation();
    key.page_offset = machine.Display().PageOffset();
    if (key.pointer_visible) {
      key.pointer_x = mouse.X();
      key.pointer_y = mouse.Y();
    }
  } else {
    key.picture = machine.ActiveText().Generation();
    key.mono_text = machine.Bios().crtc_port == pc::BiosData::kMonoCrtc;
    key.blink = machine.Blink();
    if (key.pointer_visible) {
      key.pointer_x = mouse.X() / 8;
      key.pointer_y = mouse.Y() / 8;
    }
  }
  return key;
}

void DriverScreenSize(const pc::Machine& machine, int& width, int& height) {
  if (machine.GraphicsMode()) {
    width = machine.Display().Width();
    height = machine.Display().Height();
  } else {
    width = 640;
    height = 200;
  }
}

void CopyFrameRows(const Frame& frame, void* texture_pixels, int pitch) {
  const std::size_t row_bytes = static_cast<std::size_t>(frame.width) * sizeof(std::uint32_t);
  auto* dst = static_cast<unsigned char*>(texture_pixels);
  if (static_cast<std::size_t>(pitch) == row_bytes) {
    std::memcpy(dst, frame.pixels.data(), row_bytes * frame.height);
    return;
  }
  for (int y = 0; y < frame.height; ++y) {
    std::memcpy(dst + static_cast<std::size_t>(y) * pitch,
                frame.pixels.data() + static_cast<std::size_t>(y) * frame.width, row_bytes);
  }
}

}  // namespace veldo::host
