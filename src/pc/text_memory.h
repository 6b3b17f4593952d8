// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace veldo::pc {

// Text video memory of one adapter: 2 bytes per cell (character code, then attribute). The
// memory is larger than one page, so a write past the visible page lands in the memory after
// it; a write past the end of the memory is dropped.
class TextMemory {
 public:
  static constexpr int kSize = 0x8000;

  std::uint8_t Read(int offset) const { return offset >= 0 && offset < kSize ? bytes_[offset] : 0; }
  void Write(int offset, std::uint8_t value) {
    if (offset < 0 || offset >= kSize) return;
    bytes_[offset] = value;
    ++generation_;
  }
  // Characters with one attribute from offset on, as Write would store them pair by pair.
  void WriteCells(int offset, std::string_view chars, std::uint8_t attribute) {
    std::uint8_t* const bytes = bytes_.data();
    bool written = false;
    for (const char ch : chars) {
      if (offset >= 0 && offset < kSize) bytes[offset] = static_cast<std::uint8_t>(ch);
      if (offset + 1 >= 0 && offset + 1 < kSize) bytes[offset + 1] = attribute;
      written = written || (offset + 1 >= 0 && offset < kSize);
      offset += 2;
    }
    if (written) ++generation_;
  }
  // count cells from offset, each the character ch with the attribute, as WriteCells would
  // store a string of ch.
  void FillCells(int offset, int count, std::uint8_t ch, std::uint8_t attribute) {
    const int first = std::max(offset, 0);
    const int end = std::min(offset + 2 * count, kSize);
    if (first >= end) return;
    std::uint8_t* const bytes = bytes_.data();
    // The pair's bytes start on the side of the pair the clipped range starts on.
    const bool odd = (first - offset) % 2 != 0;
    bytes[first] = odd ? attribute : ch;
    if (first + 1 < end) bytes[first + 1] = odd ? ch : attribute;
    // Double what is written until the range is full.
    for (int done = std::min(2, end - first); done < end - first;) {
      const int n = std::min(done, end - first - done);
      std::memcpy(bytes + first + done, bytes + first, static_cast<std::size_t>(n));
      done += n;
    }
    ++generation_;
  }
  std::uint16_t ReadWord(int offset) const {
    return static_cast<std::uint16_t>(Read(offset) | (Read(offset + 1) << 8));
  }
  void WriteWord(int offset, std::uint16_t value) {
    Write(offset, static_cast<std::uint8_t>(value & 0xFF));
    Write(offset + 1, static_cast<std::uint8_t>(value >> 8));
  }
  const std::uint8_t* Data() const { return bytes_.data(); }
  std::uint64_t Generation() const { return generation_; }

 private:
  std::array<std::uint8_t, kSize> bytes_{};
  std::uint64_t generation_ = 0;
};

// The values of the BIOS data area that the video services read.
struct BiosData {
  static constexpr std::uint16_t kColourCrtc = 0x3D4;
  static constexpr std::uint16_t kMonoCrtc = 0x3B4;

  std::uint16_t crtc_port = kColourCrtc;  // 463h: base port of the active video controller
  std::uint8_t columns = 80;              // 44Ah: text columns
  std::uint16_t page_size = 4096;         // 44Ch: bytes of one display page
  std::uint16_t char_height = 16;         // 485h: rows of the graphics character font
  std::uint8_t mode_control = 0x29;       // 465h: last value of the mode-control register
  bool ega_or_better = true;              // the adapter-information service answers
};

// The hardware text cursor (for console input screens).
struct TextCursor {
  int row = 1;
  int column = 1;
  bool visible = false;
};

}  // namespace veldo::pc
