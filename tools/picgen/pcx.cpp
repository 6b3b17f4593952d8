// SPDX-License-Identifier: GPL-3.0-or-later
#include "pcx.h"

#include <stdexcept>

namespace veldo::picgen {
namespace {

void PutWord(std::vector<std::uint8_t>& out, std::size_t at, int value) {
  out[at] = static_cast<std::uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

int GetWord(const std::vector<std::uint8_t>& in, std::size_t at) {
  return static_cast<std::int16_t>(in[at] | (in[at + 1] << 8));
}

// Run-length codes one plane line. Runs stay within the line, so every line can be decoded on
// its own; a single byte of 192 or more is written as a run of one.
void EncodeLine(const std::vector<std::uint8_t>& line, std::vector<std::uint8_t>& out) {
  std::size_t i = 0;
  while (i < line.size()) {
    std::uint8_t value = line[i];
    std::size_t run = 1;
    while (i + run < line.size() && line[i + run] == value && run < 63) ++run;
    if (run > 1 || value >= 0xC0) {
      out.push_back(static_cast<std::uint8_t>(0xC0 | run));
    }
    out.push_back(value);
    i += run;
  }
}

}  // namespace

int PcxBytesPerLine(int width) {
  int bytes = (width + 7) / 8;
  return bytes + (bytes & 1);
}

std::vector<std::uint8_t> EncodePcx(const IndexedImage& image) {
  if (image.width < 1 || image.height < 1 || image.width > 32767 || image.height > 32767 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
    throw std::invalid_argument("PCX: bad picture size");
  }
  for (const Rgb& c : image.palette) {
    for (std::uint8_t v : {c.r, c.g, c.b}) {
      if (v % 4 != 0 || v > 252)
        throw std::invalid_argument("PCX: palette component not a multiple of 4 up to 252");
    }
  }
  const int bpl = PcxBytesPerLine(image.width);
  std::vector<std::uint8_t> out(128, 0);
  out[0] = 10;  // manufacturer
  out[1] = 5;   // version
  out[2] = 1;   // run-length coded
  out[3] = 1;   // bits per pixel and plane
  PutWord(out, 4, 0);
  PutWord(out, 6, 0);
  PutWord(out, 8, image.width - 1);
  PutWord(out, 10, image.height - 1);
  PutWord(out, 12, 96);
  PutWord(out, 14, 96);
  for (int i = 0; i < 16; ++i) {
    out[static_cast<std::size_t>(16 + 3 * i)] = image.palette[static_cast<std::size_t>(i)].r;
    out[static_cast<std::size_t>(17 + 3 * i)] = image.palette[static_cast<std::size_t>(i)].g;
    out[static_cast<std::size_t>(18 + 3 * i)] = image.palette[static_cast<std::size_t>(i)].b;
  }
  out[65] = 4;  // planes
  PutWord(out, 66, bpl);
  PutWord(out, 68, 1);  // colour palette
  std::vector<std::uint8_t> line(static_cast<std::size_t>(bpl));
  for (int y = 0; y < image.height; ++y) {
    for (int plane = 0; plane < 4; ++plane) {
      std::fill(line.begin(), line.end(), 0);
      for (int x = 0; x < bpl * 8; ++x) {
        std::uint8_t index = image.At(x < image.width ? x : image.width - 1, y);
        if (index > 15) throw std::invalid_argument("PCX: pixel index above 15");
        if ((index >> plane) & 1)
          line[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
      EncodeLine(line, out);
    }
  }
  return out;
}

std::optional<IndexedImage> DecodePcx(const std::vector<std::uint8_t>& file, std::string* error) {
  auto fail = [&](const char* why) -> std::optional<IndexedImage> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (file.size() < 128) return fail("shorter than the 128-byte header");
  if (file[0] != 10) return fail("first byte is not 10");
  if (file[2] != 1 || file[3] != 1 || file[65] != 4)
    return fail("not run-length coded 1-bit four-plane data");
  const int x0 = GetWord(file, 4), y0 = GetWord(file, 6), x1 = GetWord(file, 8),
            y1 = GetWord(file, 10);
  const int bpl = GetWord(file, 66);
  IndexedImage image;
  image.width = x1 - x0 + 1;
  image.height = y1 - y0 + 1;
  if (image.width < 1 || image.height < 1 || bpl * 8 < image.width)
    return fail("bad extents or bytes per line");
  for (std::size_t i = 0; i < 16; ++i) {
    image.palette[i] = Rgb{file[16 + 3 * i], file[17 + 3 * i], file[18 + 3 * i]};
  }
  image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, 0);
  const std::size_t line_bytes = static_cast<std::size_t>(bpl) * 4;
  std::vector<std::uint8_t> raw;
  raw.reserve(line_bytes * image.height);
  std::size_t at = 128;
  while (raw.size() < line_bytes * image.height && at < file.size()) {
    std::uint8_t b = file[at++];
    std::size_t count = 1;
    if ((b & 0xC0) == 0xC0) {
      if (at >= file.size()) break;
      count = b & 0x3F;
      b = file[at++];
    }
    raw.insert(raw.end(), count, b);
  }
  if (raw.size() < line_bytes * image.height) return fail("data ends before the last line");
  for (int y = 0; y < image.height; ++y) {
    for (int plane = 0; plane < 4; ++plane) {
      const std::uint8_t* line =
          &raw[static_cast<std::size_t>(y) * line_bytes + static_cast<std::size_t>(plane * bpl)];
      for (int x = 0; x < image.width; ++x) {
        if ((line[x / 8] >> (7 - x % 8)) & 1) {
          image.pixels[static_cast<std::size_t>(y * image.width + x)] |=
              static_cast<std::uint8_t>(1 << plane);
        }
      }
    }
  }
  return image;
}

}  // namespace veldo::picgen
