// SPDX-License-Identifier: GPL-3.0-or-later
#include "pc/display.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace veldo::pc {

Rgb6 StandardColour(int n) {
  static constexpr std::array<Rgb6, 16> kColours = {{
      {0, 0, 0},
      {0, 0, 42},
      {0, 42, 0},
      {0, 42, 42},
      {42, 0, 0},
      {42, 0, 42},
      {42, 21, 0},
      {42, 42, 42},
      {21, 21, 21},
      {21, 21, 63},
      {21, 63, 21},
      {21, 63, 63},
      {63, 21, 21},
      {63, 21, 63},
      {63, 63, 21},
      {63, 63, 63},
  }};
  return kColours.at(n & 15);
}

PlanarDisplay::PlanarDisplay() : memory_(static_cast<std::uint8_t*>(std::calloc(4, kPlaneSize))) {
  if (!memory_) throw std::bad_alloc();
  for (std::size_t p = 0; p < planes_.size(); ++p) {
    planes_[p] = {memory_.get() + p * kPlaneSize, kPlaneSize};
  }
  for (int i = 0; i < 16; ++i) palette_[i] = StandardColour(i);
}

void PlanarDisplay::SelectMode(ScreenMode mode) {
  if (mode == mode_) return;
  mode_ = mode;
  page_offset_ = 0;
  map_mask_ = 0x0F;
  bit_mask_ = 0xFF;
  for (int i = 0; i < 16; ++i) palette_[i] = StandardColour(i);
  Clear();
}

void PlanarDisplay::Clear() {
  for (auto& plane : planes_) std::fill(plane.begin(), plane.end(), 0);
  ++generation_;
}

void PlanarDisplay::WriteBytes(int offset, int count, std::uint8_t value) {
  const int first = std::max(offset, 0);
  const int end =
      static_cast<int>(std::min<long long>(static_cast<long long>(offset) + count, kPlaneSize));
  if (first >= end) return;
  const auto keep = static_cast<std::uint8_t>(~bit_mask_);
  const auto put = static_cast<std::uint8_t>(value & bit_mask_);
  for (int p = 0; p < 4; ++p) {
    if (!(map_mask_ & (1 << p))) continue;
    std::uint8_t* cell = planes_[p].data() + first;
    std::uint8_t* const stop = planes_[p].data() + end;
    if (keep == 0) {
      std::fill(cell, stop, put);
    } else {
      // Eight bytes at a time where the run is long enough.
      const std::uint64_t keep8 = 0x0101010101010101ULL * keep;
      const std::uint64_t put8 = 0x0101010101010101ULL * put;
      for (; stop - cell >= 8; cell += 8) {
        std::uint64_t word;
        std::memcpy(&word, cell, 8);
        word = (word & keep8) | put8;
        std::memcpy(cell, &word, 8);
      }
      for (; cell != stop; ++cell) *cell = static_cast<std::uint8_t>((*cell & keep) | put);
    }
  }
  ++generation_;
}

void PlanarDisplay::WriteColours(int offset, std::uint8_t fg_bits, int fg, std::uint8_t bg_bits,
                                 int bg) {
  if (offset < 0 || offset >= kPlaneSize) return;
  if (fg < 0) fg_bits = 0;
  if (bg < 0) bg_bits = 0;
  // The later write wins where both select a bit, as two writes in a row would.
  fg_bits = static_cast<std::uint8_t>(fg_bits & ~bg_bits);
  if ((fg_bits | bg_bits) == 0) return;
  const auto keep = static_cast<std::uint8_t>(~(fg_bits | bg_bits));
  for (std::size_t p = 0; p < 4; ++p) {
    std::uint8_t* const cell = planes_[p].data() + offset;
    const unsigned bit = 1u << p;
    *cell = static_cast<std::uint8_t>((*cell & keep) | ((fg & bit) ? fg_bits : 0) |
                                      ((bg & bit) ? bg_bits : 0));
  }
  ++generation_;
}

void PlanarDisplay::WriteColourRun(int offset, int count, std::uint8_t first_bits,
                                   std::uint8_t last_bits, int colour) {
  if (count <= 0) return;
  if (count == 1) {
    WriteColour(offset, static_cast<std::uint8_t>(first_bits & last_bits), colour);
    return;
  }
  const long long end = static_cast<long long>(offset) + count;  // one past the last byte
  WriteColour(offset, first_bits, colour);
  WriteColour(static_cast<int>(end - 1), last_bits, colour);
  // The whole bytes between the ends, clipped to display memory.
  const int from = std::max(offset + 1, 0);
  const int to = static_cast<int>(std::min<long long>(end - 1, kPlaneSize));
  if (from >= to) return;
  for (std::size_t p = 0; p < 4; ++p) {
    std::memset(planes_[p].data() + from, (colour & (1 << p)) ? 0xFF : 0x00,
                static_cast<std::size_t>(to - from));
  }
  ++generation_;
}

void PlanarDisplay::WriteGlyph(int offset, const std::uint8_t* rows, int height, int fg, int bg) {
  if (height <= 0) return;
  if (offset < 0 || offset + (height - 1) * kBytesPerRow >= kPlaneSize) {
    for (int r = 0; r < height; ++r) {
      WriteColours(offset + r * kBytesPerRow, rows[r], fg, static_cast<std::uint8_t>(~rows[r]), bg);
    }
    return;
  }
  for (std::size_t p = 0; p < 4; ++p) {
    const unsigned bit = 1u << p;
    // Each row's byte in this plane: the glyph's bits, their complement, all set or none.
    const std::uint8_t set = (fg & bit) ? 0xFF : 0x00, clear = (bg & bit) ? 0xFF : 0x00;
    std::uint8_t* cell = planes_[p].data() + offset;
    for (int r = 0; r < height; ++r, cell += kBytesPerRow) {
      *cell = static_cast<std::uint8_t>((rows[r] & set) | (~rows[r] & clear));
    }
  }
  ++generation_;
}

namespace {

// For each byte of one plane: its 8 bits spread to the low bit of 8 bytes, leftmost pixel
// (bit 7) in the first byte in memory.
constexpr std::array<std::uint64_t, 256> kSpread = [] {
  std::array<std::uint64_t, 256> table{};
  for (int b = 0; b < 256; ++b) {
    std::uint64_t pixels = 0;
    for (int i = 0; i < 8; ++i) {
      // Pixel i goes to the i-th byte in memory, whichever end of the word that is.
      const int byte = std::endian::native == std::endian::little ? i : 7 - i;
      pixels |= static_cast<std::uint64_t>((b >> (7 - i)) & 1) << (8 * byte);
    }
    table[static_cast<std::size_t>(b)] = pixels;
  }
  return table;
}();

}  // namespace

void PlanarDisplay::ReadIndexed(int offset, int count, std::uint8_t* out) const {
  const std::uint8_t *p0 = planes_[0].data(), *p1 = planes_[1].data(), *p2 = planes_[2].data(),
                     *p3 = planes_[3].data();
  const std::uint64_t* const spread = kSpread.data();
  for (int i = 0; i < count; ++i, out += 8) {
    const int at = offset + i;
    std::uint64_t pixels = 0;
    if (at >= 0 && at < kPlaneSize) {
      pixels = spread[p0[at]] | spread[p1[at]] << 1 | spread[p2[at]] << 2 | spread[p3[at]] << 3;
    }
    std::memcpy(out, &pixels, 8);
  }
}

std::uint8_t PlanarDisplay::ReadPlane(int plane, int offset) const {
  if (offset < 0 || offset >= kPlaneSize) return 0;
  return planes_.at(plane & 3)[offset];
}

int PlanarDisplay::Pixel(int x, int y) const {
  if (x < 0 || x >= Width() || y < 0 || y >= Height()) return 0;
  const int offset = page_offset_ + y * kBytesPerRow + x / 8;
  if (offset < 0 || offset >= kPlaneSize) return 0;
  const int bit = 7 - (x & 7);
  int colour = 0;
  for (int p = 0; p < 4; ++p) colour |= ((planes_[p][offset] >> bit) & 1) << p;
  return colour;
}

void PlanarDisplay::SetPixel(int x, int y, int colour) {
  if (x < 0 || x >= Width() || y < 0 || y >= Height()) return;
  WriteColour(page_offset_ + y * kBytesPerRow + x / 8, static_cast<std::uint8_t>(0x80 >> (x & 7)),
              colour);
}

void PlanarDisplay::SetPalette(int reg, Rgb6 value) {
  value.r &= 63;
  value.g &= 63;
  value.b &= 63;
  palette_.at(reg & 15) = value;
  ++generation_;
}

void PlanarDisplay::RenderIndexed(std::vector<std::uint8_t>& out) const {
  const int w = Width(), h = Height();
  out.resize(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    ReadIndexed(page_offset_ + y * kBytesPerRow, kBytesPerRow,
                out.data() + static_cast<std::size_t>(y) * w);
  }
}

}  // namespace veldo::pc
