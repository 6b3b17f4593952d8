// SPDX-License-Identifier: GPL-3.0-or-later
// Writes screen images as PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/result.h"

namespace veldo::host {

// Writes an 8-bit RGB PNG of width x height pixels. rgb holds the pixels row
// by row from the top left, each as 0x00RRGGBB (the top byte is ignored).
// Fails, with the path in its message, if the sizes do not match or the file
// cannot be written; a partly written regular file is removed.
pc::Result<> WritePng(const std::string& path, int width, int height,
                      const std::vector<std::uint32_t>& rgb);

}  // namespace veldo::host
