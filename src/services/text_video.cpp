// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/text_video.h"

namespace veldo::services {

std::uint8_t MakeAttribute(int foreground, int background) {
  return static_cast<std::uint8_t>(((foreground & 0x10) << 3) | ((background & 0x0F) << 4) |
                                   (foreground & 0x0F));
}

void TextVideo::SetBlinkMode(int flag) {
  blink_flag_ = flag;
  pc::BiosData& bios = machine_.Bios();
  if (!bios.ega_or_better) {
    bios.mode_control = static_cast<std::uint8_t>(((flag != 0 ? 1 : 0) << 5) | 9);
  }
  machine_.SetBlink(flag != 0);
}

void TextVideo::WriteString(std::string_view text, int row, int column, int attribute, int page,
                            int fast) {
  if (text.empty()) return;
  pc::TextMemory& mem = machine_.ActiveText();
  int offset = ((row - 1) * machine_.Bios().columns + (column - 1)) * 2 + PageBase(page);
  if (fast != 0 || !Colour()) {
    mem.WriteCells(offset, text, static_cast<std::uint8_t>(attribute));
    return;
  }
  for (char ch : text) {
    Sync(fast);
    mem.Write(offset, static_cast<std::uint8_t>(ch));
    mem.Write(offset + 1, static_cast<std::uint8_t>(attribute));
    offset += 2;
  }
}

void TextVideo::FillCells(TextScreenBuffer& buffer, int attribute) {
  buffer.fill(static_cast<std::uint16_t>(((attribute & 0xFF) << 8) | 32));
}

void TextVideo::SaveScreen(TextScreenBuffer& buffer, int page, int fast) {
  const pc::TextMemory& mem = machine_.ActiveText();
  const int base = PageBase(page);
  for (std::size_t i = 0; i < buffer.size(); ++i) {
    Sync(fast);
    buffer[i] = mem.ReadWord(base + static_cast<int>(i) * 2);
  }
}

void TextVideo::RestoreScreen(const TextScreenBuffer& buffer, int page, int fast) {
  pc::TextMemory& mem = machine_.ActiveText();
  const int base = PageBase(page);
  for (std::size_t i = 0; i < buffer.size(); ++i) {
    Sync(fast);
    mem.WriteWord(base + static_cast<int>(i) * 2, buffer[i]);
  }
}

void TextVideo::SetAttributeRect(int top, int left, int bottom, int right, int attribute, int page,
                                 int fast) {
  pc::TextMemory& mem = machine_.ActiveText();
  const int rows = bottom - top + 1;
  const int columns = right - left + 1;
  int offset = (top - 1) * 160 + (left - 1) * 2 + 1 + (Colour() ? page * 4096 : 0);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      Sync(fast);
      mem.Write(offset + c * 2, static_cast<std::uint8_t>(attribute));
    }
    offset += 160;
  }
}

}  // namespace veldo::services
