// SPDX-License-Identifier: GPL-3.0-or-later
// Decodes arbitrary bytes as a picture file at a position taken from the first bytes, in the
// 640 x 350 or the 640 x 480 mode, with or without a clip rectangle, and reads its header. No
// write may land past the visible screen, the registers must be back to normal, the file closed,
// and the statuses one of the defined values.

#include <cstdint>
#include <string>
#include <string_view>

#include "pc/machine.h"
#include "services/file_services.h"
#include "services/pcx.h"
#include "support/stubs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  static veldo::testing::IdleHost host;
  static veldo::testing::MemoryDisk disk;
  static veldo::testing::NullPrinter printer;
  static veldo::pc::Machine machine(host, disk, printer);
  static veldo::services::FileServices files(machine);
  using veldo::pc::ScreenMode;

  const bool vga = data[0] & 0x80;
  const bool clip = data[0] & 0x40;
  machine.SelectMode(vga ? ScreenMode::kVga640x480 : ScreenMode::kEga640x350);
  veldo::pc::PlanarDisplay& display = machine.Display();
  display.Clear();
  // From a little left of and above the screen to a little past it.
  const int x = static_cast<std::int16_t>(data[1] | (data[2] << 8)) % 800 - 80;
  const int y = static_cast<std::int16_t>(data[3] | (data[4] << 8)) % 600 - 60;
  disk.Put("P.PCX", std::string_view(reinterpret_cast<const char*>(data + 5), size - 5));

  const veldo::pc::Result<> shown =
      clip ? veldo::services::ShowPcx(machine, "P.PCX", x, y, {x + 3, y + 2, x + 200, y + 150})
           : veldo::services::ShowPcx(machine, "P.PCX", x, y);
  // The file is there, so a failure is a short header or a file that is no picture.
  auto not_picture = [](const std::string& failure) {
    return failure.find("is not a picture file") != std::string::npos;
  };
  if (!shown && !not_picture(shown.Error()) &&
      shown.Error().find("cannot be read") == std::string::npos) {
    __builtin_trap();
  }
  if (display.MapMask() != 0x0F || display.BitMask() != 0xFF) __builtin_trap();
  if (disk.OpenCount() != 0) __builtin_trap();
  const int visible = display.Width() / 8 * display.Height();
  for (int p = 0; p < 4; ++p) {
    for (int offset = visible; offset < veldo::pc::PlanarDisplay::kPlaneSize; ++offset) {
      if (display.ReadPlane(p, offset) != 0) __builtin_trap();
    }
  }
  const auto header = veldo::services::ReadPcxHeader(files, "P.PCX");
  if (!header && header.Error().empty()) __builtin_trap();
  if (not_picture(header.Error()) != not_picture(shown.Error())) __builtin_trap();
  if (disk.OpenCount() != 0) __builtin_trap();
  return 0;
}
