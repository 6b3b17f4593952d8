// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

namespace veldo::pc {

enum class ScreenMode { kText80x25, kEga640x350, kVga640x480 };

// One palette register: red, green and blue as 6-bit values (0 to 63).
struct Rgb6 {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb6&) const = default;
};

// The standard colour of number n (0 to 15) in 6-bit components.
Rgb6 StandardColour(int n);

// The 16-colour planar display of the graphics modes: four bit planes of 64 KiB each, 80 bytes
// per pixel row, the leftmost pixel of a byte in bit 7. Writes go through the sequencer's map
// mask and the graphics controller's bit mask as on the adapter; anything outside display memory
// is dropped.
class PlanarDisplay {
 public:
  static constexpr int kBytesPerRow = 80;
  static constexpr int kPlaneSize = 0x10000;

  PlanarDisplay();

  // Mode selection: selecting the active mode again keeps the picture; a change clears it.
  void SelectMode(ScreenMode mode);
  ScreenMode Mode() const { return mode_; }
  int Width() const { return 640; }
  int Height() const { return mode_ == ScreenMode::kVga640x480 ? 480 : 350; }
  void Clear();

  // Start of the displayed page, in bytes into every plane.
  void SetPageOffset(int offset) { page_offset_ = offset; }
  int PageOffset() const { return page_offset_; }

  void SetMapMask(std::uint8_t mask) { map_mask_ = mask & 0x0F; }
  std::uint8_t MapMask() const { return map_mask_; }
  void SetBitMask(std::uint8_t mask) { bit_mask_ = mask; }
  std::uint8_t BitMask() const { return bit_mask_; }

  // Write mode 0 without set/reset: in every plane enabled by the map mask, the bits selected by
  // the bit mask take the value's bits; the others keep their value.
  void WriteByte(int offset, std::uint8_t value) {
    if (offset < 0 || offset >= kPlaneSize) return;
    // Everything is read before the first store: a byte store may alias any member.
    const auto keep = static_cast<std::uint8_t>(~bit_mask_);
    const auto put = static_cast<std::uint8_t>(value & bit_mask_);
    const unsigned mask = map_mask_;
    // The usual case: one plane at a time.
    static constexpr std::int8_t kSinglePlane[16] = {-1, 0,  1,  -1, 2,  -1, -1, -1,
                                                     3,  -1, -1, -1, -1, -1, -1, -1};
    if (const int single = kSinglePlane[mask & 15]; single >= 0) {
      std::uint8_t& cell = planes_[static_cast<std::size_t>(single)][offset];
      ++generation_;
      cell = static_cast<std::uint8_t>((cell & keep) | put);
      return;
    }
    std::uint8_t* const cells[4] = {planes_[0].data() + offset, planes_[1].data() + offset,
                                    planes_[2].data() + offset, planes_[3].data() + offset};
    for (int p = 0; p < 4; ++p) {
      if (mask & (1u << p)) *cells[p] = static_cast<std::uint8_t>((*cells[p] & keep) | put);
    }
    ++generation_;
  }
  // A string store: count consecutive bytes from offset, each written as WriteByte writes it.
  void WriteBytes(int offset, int count, std::uint8_t value);
  // Writes colour c into the selected bits of all four planes at once (set/reset write).
  void WriteColour(int offset, std::uint8_t bits, int colour) {
    if (offset < 0 || offset >= kPlaneSize) return;
    for (std::size_t p = 0; p < 4; ++p) {
      std::uint8_t* const cell = planes_[p].data() + offset;
      *cell = static_cast<std::uint8_t>((colour & (1 << p)) ? (*cell | bits) : (*cell & ~bits));
    }
    ++generation_;
  }
  // Two set/reset writes into one byte in one pass: colour fg into fg_bits, then colour bg into
  // bg_bits; a colour below 0 leaves its bits as they are.
  void WriteColours(int offset, std::uint8_t fg_bits, int fg, std::uint8_t bg_bits, int bg);
  // A run of count bytes from offset written with colour c as WriteColour writes it, the first
  // byte's bits selected by first_bits, the last byte's by last_bits (both, for a run of one),
  // the bytes between whole: the way a row of a filled box is drawn.
  void WriteColourRun(int offset, int count, std::uint8_t first_bits, std::uint8_t last_bits,
                      int colour);
  // A character's rows, one display byte each, from offset down one pixel row at a time: the
  // set bits of each row in colour fg, the others in colour bg.
  void WriteGlyph(int offset, const std::uint8_t* rows, int height, int fg, int bg);
  // The colour numbers of count bytes' pixels from offset (8 a byte, leftmost first); bytes
  // outside display memory read as colour 0.
  void ReadIndexed(int offset, int count, std::uint8_t* out) const;
  std::uint8_t ReadPlane(int plane, int offset) const;

  // Pixel access relative to the active page.
  int Pixel(int x, int y) const;
  void SetPixel(int x, int y, int colour);

  // Palette registers.
  void SetPalette(int reg, Rgb6 value);
  Rgb6 Palette(int reg) const { return palette_.at(reg & 15); }

  // Renders the active page as colour numbers (one byte per pixel, Width() x Height()).
  void RenderIndexed(std::vector<std::uint8_t>& out) const;

  std::uint64_t Generation() const { return generation_; }
  void Touch() { ++generation_; }

 private:
  struct FreeMemory {
    void operator()(std::uint8_t* bytes) const { std::free(bytes); }
  };

  ScreenMode mode_ = ScreenMode::kText80x25;
  // The four planes, one after the other in one block of zeroed memory. A block that size comes
  // from the system as pages not yet touched, so a program that stays in text mode, and never
  // writes the planes, holds no memory for them.
  std::unique_ptr<std::uint8_t[], FreeMemory> memory_;
  std::array<std::span<std::uint8_t>, 4> planes_;
  int page_offset_ = 0;
  std::uint8_t map_mask_ = 0x0F;
  std::uint8_t bit_mask_ = 0xFF;
  std::array<Rgb6, 16> palette_;
  std::uint64_t generation_ = 0;
};

}  // namespace veldo::pc
