// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "pc/geometry.h"
#include "pc/machine.h"
#include "pc/result.h"
#include "services/file_services.h"

namespace veldo::services {

// The 16-colour palette of a picture: red, green and blue bytes per entry, as stored.
using PcxPalette = std::array<std::array<std::uint8_t, 3>, 16>;

// What the picture header says about the picture's extent and colours.
struct PcxHeader {
  PcxPalette palette{};
  int x_min = 0, y_min = 0, x_max = 0, y_max = 0;
};

namespace pcx {
inline constexpr int kHeaderBytes = 128;
inline constexpr std::uint8_t kManufacturer = 10;
}  // namespace pcx

// Reads the 128-byte header of a picture file. Fails when the file cannot be opened or read, or
// is shorter than the header, or its first byte is not 10 (it is not a picture file).
pc::Result<PcxHeader> ReadPcxHeader(services::FileServices& files, std::string_view name);

// Decodes a picture straight into the planar display with its top-left corner at pixel (x, y),
// one decoded byte at a time through a 128-byte read buffer, with nothing allocated. The first
// and last display bytes of each line are written under a bit mask, so pixels to the left and
// right of the picture keep their colours at any x. Only the
// pixels inside clip (and on the screen) change: a line wider than the screen ends at its own
// row's right edge, lines below the screen are dropped. Succeeds when the header was accepted;
// fails, drawing nothing, when the file cannot be opened, its header cannot be read, or it is
// not a picture file. The map mask and bit mask are put back on every path.
pc::Result<> ShowPcx(pc::Machine& machine, std::string_view name, int x, int y);
pc::Result<> ShowPcx(pc::Machine& machine, std::string_view name, int x, int y,
                     const pc::PixelRect& clip);

}  // namespace veldo::services
