// SPDX-License-Identifier: GPL-3.0-or-later
#include "quantise.h"

#include <libimagequant.h>

#include <memory>
#include <stdexcept>

#include "colour.h"

namespace veldo::picgen {
namespace {

struct AttrDeleter {
  void operator()(liq_attr* p) const { liq_attr_destroy(p); }
};
struct ImageDeleter {
  void operator()(liq_image* p) const { liq_image_destroy(p); }
};
struct ResultDeleter {
  void operator()(liq_result* p) const { liq_result_destroy(p); }
};

int Distance(Rgb a, Rgb b) {
  int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

}  // namespace

IndexedImage Quantise(const std::vector<std::uint8_t>& rgba, int width, int height,
                      const ReservedEntries& reserved, float dither) {
  if (rgba.size() != static_cast<std::size_t>(width) * height * 4)
    throw std::invalid_argument("Quantise: size");
  std::vector<Rgb> fixed;  // distinct reserved colours
  int free_slots = 0;
  for (const auto& r : reserved) {
    if (!r) {
      ++free_slots;
      continue;
    }
    bool seen = false;
    for (Rgb f : fixed) seen = seen || f == *r;
    if (!seen) fixed.push_back(*r);
  }
  std::vector<std::uint8_t> opaque(rgba);
  for (std::size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;

  std::unique_ptr<liq_attr, AttrDeleter> attr(liq_attr_create());
  if (!attr) throw std::runtime_error("libimagequant: cannot create attributes");
  const int colours = std::max(2, static_cast<int>(fixed.size()) + free_slots);
  liq_set_max_colors(attr.get(), colours);
  liq_set_speed(attr.get(), 1);
  liq_set_quality(attr.get(), 0, 100);
  std::unique_ptr<liq_image, ImageDeleter> image(
      liq_image_create_rgba(attr.get(), opaque.data(), width, height, 0));
  if (!image) throw std::runtime_error("libimagequant: cannot take the picture");
  for (Rgb f : fixed) liq_image_add_fixed_color(image.get(), liq_color{f.r, f.g, f.b, 255});
  liq_result* raw_result = nullptr;
  if (liq_image_quantize(image.get(), attr.get(), &raw_result) != LIQ_OK) {
    throw std::runtime_error("libimagequant: quantisation failed");
  }
  std::unique_ptr<liq_result, ResultDeleter> result(raw_result);
  liq_set_dithering_level(result.get(), dither);
  std::vector<std::uint8_t> remapped(static_cast<std::size_t>(width) * height);
  if (liq_write_remapped_image(result.get(), image.get(), remapped.data(), remapped.size()) !=
      LIQ_OK) {
    throw std::runtime_error("libimagequant: remapping failed");
  }
  const liq_palette* pal = liq_get_palette(result.get());

  IndexedImage out;
  out.width = width;
  out.height = height;
  std::array<bool, 16> taken{};
  for (std::size_t i = 0; i < 16; ++i) {
    if (reserved[i]) {
      out.palette[i] = *reserved[i];
      taken[i] = true;
    }
  }
  // Each quantiser entry goes to the reserved entry of its colour, or to the next free entry.
  std::vector<std::uint8_t> slot_of(pal->count, 0);
  std::size_t next_free = 0;
  for (unsigned i = 0; i < pal->count; ++i) {
    Rgb c{pal->entries[i].r, pal->entries[i].g, pal->entries[i].b};
    int best = -1, best_d = 0;
    for (std::size_t s = 0; s < 16; ++s) {
      if (!reserved[s]) continue;
      int d = Distance(c, *reserved[s]);
      if (best < 0 || d < best_d) best = static_cast<int>(s), best_d = d;
    }
    if (best >= 0 && best_d <= 12) {
      slot_of[i] = static_cast<std::uint8_t>(best);
      continue;
    }
    while (next_free < 16 && taken[next_free]) ++next_free;
    if (next_free < 16) {
      taken[next_free] = true;
      out.palette[next_free] = ToHeaderColour(c);
      slot_of[i] = static_cast<std::uint8_t>(next_free);
    } else {
      // More colours than entries (the quantiser keeps fixed colours apart): take the nearest.
      int near = 0, near_d = -1;
      for (std::size_t s = 0; s < 16; ++s) {
        int d = Distance(c, out.palette[s]);
        if (near_d < 0 || d < near_d) near = static_cast<int>(s), near_d = d;
      }
      slot_of[i] = static_cast<std::uint8_t>(near);
    }
  }
  out.pixels.resize(remapped.size());
  for (std::size_t i = 0; i < remapped.size(); ++i) out.pixels[i] = slot_of[remapped[i]];
  return out;
}

}  // namespace veldo::picgen
