// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/graphics.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "pc/rom_font.h"
#include "services/text_video.h"

namespace veldo::services {

namespace {

// Pen positions and line ends are kept within this distance of the screen's origin: far enough
// that nothing on the screen changes, near enough that a macro walking ever further off the
// screen cannot overflow the coordinates.
constexpr int kFarAway = 1 << 16;

int Saturate(long long v) {
  return static_cast<int>(std::clamp<long long>(v, -kFarAway, kFarAway));
}

}  // namespace

void Graphics::SetScreenMode(pc::ScreenMode mode) {
  const bool change = machine_.Mode() != mode;
  machine_.SelectMode(mode);
  if (change && mode == pc::ScreenMode::kText80x25) ClearScreen();
}

void Graphics::ClearScreen() {
  if (machine_.GraphicsMode()) {
    Display().Clear();
    return;
  }
  const int attribute = MakeAttribute(text_foreground_, text_background_);
  if (machine_.Bios().columns == 80) {
    // The 25 rows of 80 cells follow one another: one fill for them all.
    machine_.ActiveText().FillCells(0, 25 * 80, ' ', static_cast<std::uint8_t>(attribute));
    return;
  }
  TextVideo video(machine_);
  const std::string blanks(80, ' ');
  for (int row = 1; row <= 25; ++row) video.WriteString(blanks, row, 1, attribute);
}

void Graphics::SetPoint(int x, int y, int colour) {
  Plot(x, y, colour);
  pen_x_ = Saturate(x);
  pen_y_ = Saturate(y);
  pen_colour_ = colour;
}

void Graphics::RelativePoint(int dx, int dy) {
  pen_x_ = Saturate(static_cast<long long>(pen_x_) + dx);
  pen_y_ = Saturate(static_cast<long long>(pen_y_) + dy);
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2, int colour, std::uint16_t style) {
  x1 = Saturate(x1);
  y1 = Saturate(y1);
  x2 = Saturate(x2);
  y2 = Saturate(y2);
  pen_x_ = x2;
  pen_y_ = y2;
  // The classic integer line: one pixel per step along the longer axis, the other axis moved
  // after k steps by k * minor / major pixels rounded to the nearest, halves upwards. Only the
  // steps whose longer-axis coordinate lies on the screen are visited, so a line reaching far
  // beyond the screen costs no more than one crossing it. The style pattern advances one bit
  // per step, from bit 15.
  if (y1 == y2 && style == 0xFFFF) {
    // A solid row: the same pixels, written a display byte at a time.
    FillBox(x1, y1, x2, y2, colour);
    return;
  }
  const long long adx = std::abs(x2 - x1), ady = std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  const bool x_major = adx >= ady;
  const long long major = x_major ? adx : ady, minor = x_major ? ady : adx;
  const long long start = x_major ? x1 : y1;
  const long long extent = x_major ? Display().Width() : Display().Height();
  long long first = 0, last = 0;
  if ((x_major ? sx : sy) > 0) {
    first = -start;
    last = extent - 1 - start;
  } else {
    first = start - (extent - 1);
    last = start;
  }
  first = std::max(first, 0LL);
  last = std::min(last, major);
  for (long long k = first; k <= last; ++k) {
    if (!(style & (1u << (15 - k % 16)))) continue;
    const long long m = major == 0 ? 0 : (2 * k * minor + major) / (2 * major);
    const long long x = x_major ? x1 + sx * k : x1 + sx * m;
    const long long y = x_major ? y1 + sy * m : y1 + sy * k;
    Plot(static_cast<int>(x), static_cast<int>(y), colour);
  }
}

void Graphics::DrawBox(int x1, int y1, int x2, int y2, int colour) {
  DrawLine(x1, y1, x2, y1, colour);
  DrawLine(x2, y1, x2, y2, colour);
  DrawLine(x2, y2, x1, y2, colour);
  DrawLine(x1, y2, x1, y1, colour);
}

void Graphics::FillBox(int x1, int y1, int x2, int y2, int colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  pc::PlanarDisplay& d = Display();
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, d.Width() - 1);
  y2 = std::min(y2, d.Height() - 1);
  if (x1 > x2 || y1 > y2) return;
  const int first = x1 / 8, last = x2 / 8;
  const auto left_mask = static_cast<std::uint8_t>(0xFF >> (x1 & 7));
  const auto right_mask = static_cast<std::uint8_t>(0xFF << (7 - (x2 & 7)));
  constexpr int kRow = pc::PlanarDisplay::kBytesPerRow;
  if (first == 0 && last == kRow - 1 && left_mask == 0xFF && right_mask == 0xFF) {
    // Whole rows follow one another in display memory: one run for them all.
    d.WriteColourRun(d.PageOffset() + y1 * kRow, (y2 - y1 + 1) * kRow, 0xFF, 0xFF, colour);
    return;
  }
  for (int y = y1; y <= y2; ++y) {
    d.WriteColourRun(d.PageOffset() + y * kRow + first, last - first + 1, left_mask, right_mask,
                     colour);
  }
}

void Graphics::FloodFill(int fill, int border) {
  pc::PlanarDisplay& d = Display();
  const int w = d.Width(), h = d.Height();
  const int sx = pen_x_, sy = pen_y_;
  if (sx < 0 || sy < 0 || sx >= w || sy >= h) return;
  const std::size_t pixels = static_cast<std::size_t>(w) * h;
  if (fill_picture_.size() != pixels || ++fill_stamp_ == 0) {
    fill_picture_.assign(pixels, 0);
    fill_row_stamp_.assign(static_cast<std::size_t>(h), 0);
    fill_seen_.assign(pixels, 0);
    fill_stamp_ = 1;
  }
  const std::uint32_t stamp = fill_stamp_;
  // Borders are looked up in the screen as it was before the fill: a row is decoded when the
  // fill first reaches it. The fill changes only pixels it has marked as seen, and seen pixels
  // are never looked at again, so a decoded row needs no update while the fill runs.
  auto decode_row = [&](int y) {
    if (fill_row_stamp_[y] == stamp) return;
    fill_row_stamp_[y] = stamp;
    const int row = d.PageOffset() + y * pc::PlanarDisplay::kBytesPerRow;
    d.ReadIndexed(row, pc::PlanarDisplay::kBytesPerRow,
                  &fill_picture_[static_cast<std::size_t>(y) * w]);
  };
  // Whether pixel i (of a decoded row) is still to be filled.
  auto open = [&](std::size_t i) { return fill_seen_[i] != stamp && fill_picture_[i] != border; };
  decode_row(sy);
  if (!open(static_cast<std::size_t>(sy) * w + sx)) return;
  fill_stack_.clear();
  fill_stack_.push_back(sy * w + sx);
  // Scanline fill with an explicit stack: each popped seed fills its whole run, and the runs
  // above and below are seeded once per stretch of fillable pixels.
  while (!fill_stack_.empty()) {
    const int seed = fill_stack_.back();
    fill_stack_.pop_back();
    const int y = seed / w;
    int x = seed % w;
    if (fill_seen_[seed] == stamp) continue;
    const std::size_t row = static_cast<std::size_t>(y) * w;
    int left = x;
    while (left > 0 && open(row + left - 1)) --left;
    int right = x;
    while (right < w - 1 && open(row + right + 1)) ++right;
    std::fill(fill_seen_.begin() + row + left, fill_seen_.begin() + row + right + 1, stamp);
    FillBox(left, y, right, y, fill);
    for (int ny : {y - 1, y + 1}) {
      if (ny < 0 || ny >= h) continue;
      decode_row(ny);
      const std::size_t next = static_cast<std::size_t>(ny) * w;
      bool in_run = false;
      for (x = left; x <= right; ++x) {
        const bool o = open(next + x);
        if (o && !in_run) fill_stack_.push_back(ny * w + x);
        in_run = o;
      }
    }
  }
}

namespace {

// Reads an optionally signed decimal number at pos; returns false when there is no digit.
bool ReadNumber(std::string_view s, std::size_t& pos, int& value, bool& had_sign) {
  while (pos < s.size() && s[pos] == ' ') ++pos;
  had_sign = false;
  int sign = 1;
  if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
    had_sign = true;
    sign = s[pos] == '-' ? -1 : 1;
    ++pos;
  }
  if (pos >= s.size() || !std::isdigit(static_cast<unsigned char>(s[pos]))) return false;
  long v = 0;
  while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) {
    v = std::min(v * 10 + (s[pos] - '0'), 100000L);
    ++pos;
  }
  value = static_cast<int>(v) * sign;
  return true;
}

}  // namespace

void Graphics::DrawMacro(std::string_view macro) {
  bool blind = false;
  std::size_t pos = 0;
  while (pos < macro.size()) {
    const char command = static_cast<char>(std::toupper(static_cast<unsigned char>(macro[pos++])));
    if (command == ' ' || command == ';') continue;
    int n = 1;
    bool sign = false;
    auto move_to = [&](int x, int y) {
      if (!blind) {
        DrawLine(pen_x_, pen_y_, x, y, pen_colour_);
      }
      pen_x_ = Saturate(x);
      pen_y_ = Saturate(y);
      blind = false;
    };
    switch (command) {
      case 'B':
        blind = true;
        break;
      case 'U':
      case 'D':
      case 'L':
      case 'R':
      case 'E':
      case 'F':
      case 'G':
      case 'H': {
        if (!ReadNumber(macro, pos, n, sign)) n = 1;
        int dx = 0, dy = 0;
        switch (command) {
          case 'U':
            dy = -n;
            break;
          case 'D':
            dy = n;
            break;
          case 'L':
            dx = -n;
            break;
          case 'R':
            dx = n;
            break;
          case 'E':
            dx = n;
            dy = -n;
            break;
          case 'F':
            dx = n;
            dy = n;
            break;
          case 'G':
            dx = -n;
            dy = n;
            break;
          default:
            dx = -n;
            dy = -n;
            break;
        }
        move_to(Saturate(static_cast<long long>(pen_x_) + dx),
                Saturate(static_cast<long long>(pen_y_) + dy));
        break;
      }
      case 'M': {
        int x = 0, y = 0;
        bool relative = false, ignored = false;
        if (!ReadNumber(macro, pos, x, relative)) return;
        while (pos < macro.size() && macro[pos] == ' ') ++pos;
        if (pos < macro.size() && macro[pos] == ',') ++pos;
        if (!ReadNumber(macro, pos, y, ignored)) return;
        if (relative) {
          move_to(Saturate(static_cast<long long>(pen_x_) + x),
                  Saturate(static_cast<long long>(pen_y_) + y));
        } else {
          move_to(x, y);
        }
        break;
      }
      case 'C':
        if (ReadNumber(macro, pos, n, sign)) pen_colour_ = n & 15;
        break;
      case 'P': {
        int fill = 0, border = 0;
        if (!ReadNumber(macro, pos, fill, sign)) return;
        while (pos < macro.size() && macro[pos] == ' ') ++pos;
        if (pos < macro.size() && macro[pos] == ',') ++pos;
        if (!ReadNumber(macro, pos, border, sign)) return;
        FloodFill(fill & 15, border & 15);
        break;
      }
      default:
        return;  // not a command of the language: stop rather than guess
    }
  }
}

void Graphics::SetPalette(int reg, int standard_colour) {
  Display().SetPalette(reg, pc::StandardColour(standard_colour));
}

void Graphics::DrawGlyphRow(int x, int y, std::uint8_t bits, int foreground, int background) {
  pc::PlanarDisplay& d = Display();
  if (y < 0 || y >= d.Height() || x <= -8 || x >= d.Width()) return;
  const int row = d.PageOffset() + y * pc::PlanarDisplay::kBytesPerRow;
  const int shift = x & 7;
  const int byte = x >> 3;  // arithmetic shift keeps negative x on the left
  // The 8 pixels may straddle two screen bytes.
  for (int part = 0; part < (shift ? 2 : 1); ++part) {
    const int b = byte + part;
    if (b < 0 || b >= pc::PlanarDisplay::kBytesPerRow) continue;
    std::uint8_t cover, fg_bits;
    if (part == 0) {
      cover = static_cast<std::uint8_t>(0xFF >> shift);
      fg_bits = static_cast<std::uint8_t>(bits >> shift);
    } else {
      cover = static_cast<std::uint8_t>(0xFF << (8 - shift));
      fg_bits = static_cast<std::uint8_t>(bits << (8 - shift));
    }
    const auto bg_bits = static_cast<std::uint8_t>(cover & ~fg_bits);
    // 255 is the transparent colour: its pixels keep what is under them.
    d.WriteColours(row + b, fg_bits, foreground == 255 ? -1 : foreground & 15, bg_bits,
                   background == 255 ? -1 : background & 15);
  }
}

void Graphics::DrawTextAtPixel(std::string_view text, int x, int y, int foreground,
                               int background) {
  if (text.empty() || (foreground & background & 0x80)) return;
  const int height = machine_.Bios().char_height == 14 ? 14 : 16;
  const std::uint8_t* font = height == 14 ? pc::kRomFont8x14.data() : pc::kRomFont8x16.data();
  pc::PlanarDisplay& d = Display();
  // A glyph on a display byte of its own, in two colours and wholly on the screen, is written a
  // glyph at a time; any other (between two bytes, transparent, or cut by an edge) a row at a
  // time.
  const bool whole =
      (x & 7) == 0 && foreground != 255 && background != 255 && y >= 0 && y + height <= d.Height();
  for (char ch : text) {
    const std::uint8_t* glyph =
        font + static_cast<std::size_t>(static_cast<unsigned char>(ch)) * height;
    if (whole && x >= 0 && x < d.Width()) {
      d.WriteGlyph(d.PageOffset() + y * pc::PlanarDisplay::kBytesPerRow + x / 8, glyph, height,
                   foreground & 15, background & 15);
    } else {
      for (int r = 0; r < height; ++r) DrawGlyphRow(x, y + r, glyph[r], foreground, background);
    }
    x += 8;
  }
  Display().SetBitMask(0xFF);
}

void Graphics::DrawTextAtCell(std::string_view text, int row, int column, int foreground,
                              int background) {
  const int height = machine_.Bios().char_height == 14 ? 14 : 16;
  DrawTextAtPixel(text, 8 * (column - 1), height * (row - 1), foreground, background);
}

std::int32_t Graphics::RegionSize(int x1, int y1, int x2, int y2, int planes) {
  const std::int32_t bytes = (x2 - x1) / 8 + 1;
  return (bytes * (y2 - y1 + 1) * planes + 7) / 2;
}

namespace {

std::uint8_t* Bytes(RegionBuffer& b) {
  return reinterpret_cast<std::uint8_t*>(b.data());
}
const std::uint8_t* Bytes(const RegionBuffer& b) {
  return reinterpret_cast<const std::uint8_t*>(b.data());
}

}  // namespace

void Graphics::WriteRegionHeader(RegionBuffer& buffer, int x1, int y1, int x2, int y2,
                                 int plane_mask) {
  const std::size_t words = static_cast<std::size_t>(std::max(3, RegionSize(x1, y1, x2, y2, 4)));
  if (buffer.size() < words) buffer.resize(words);
  std::uint8_t* b = Bytes(buffer);
  const int width = x2 - x1 + 1, height = y2 - y1 + 1;
  b[0] = static_cast<std::uint8_t>(width & 0xFF);
  b[1] = static_cast<std::uint8_t>((width >> 8) & 0xFF);
  b[2] = static_cast<std::uint8_t>(height & 0xFF);
  b[3] = static_cast<std::uint8_t>((height >> 8) & 0xFF);
  b[4] = static_cast<std::uint8_t>(plane_mask);
}

void Graphics::SaveRegion(RegionBuffer& buffer, int x1, int y1, int x2, int y2) {
  const pc::PlanarDisplay& d = Display();
  std::uint8_t* b = Bytes(buffer);
  const std::size_t capacity = buffer.size() * 2;
  const int mask = b[4] == 0 ? 15 : b[4];
  const int width_bytes = (x2 - x1) / 8 + 1;
  const int shift = x1 & 7;
  std::size_t out = 6;
  for (int y = y1; y <= y2; ++y) {
    const int row = d.PageOffset() + y * pc::PlanarDisplay::kBytesPerRow + (x1 >> 3);
    for (int p = 0; p < 4; ++p) {
      if (!(mask & (1 << p))) continue;
      for (int k = 0; k < width_bytes; ++k) {
        std::uint8_t value = d.ReadPlane(p, row + k);
        if (shift) {
          value = static_cast<std::uint8_t>((value << shift) |
                                            (d.ReadPlane(p, row + k + 1) >> (8 - shift)));
        }
        if (out < capacity) b[out] = value;
        ++out;
      }
    }
  }
}

void Graphics::RestoreRegion(const RegionBuffer& buffer, int x1, int y1, int x2, int y2) {
  pc::PlanarDisplay& d = Display();
  const std::uint8_t* b = Bytes(buffer);
  const std::size_t capacity = buffer.size() * 2;
  if (capacity < 6) return;
  const int mask = b[4] == 0 ? 15 : b[4];
  const int width_bytes = (x2 - x1) / 8 + 1;
  const int shift = x1 & 7;
  const int first = x1 >> 3, last = x2 >> 3;
  const auto left_mask = static_cast<std::uint8_t>(0xFF >> shift);
  const auto right_mask = static_cast<std::uint8_t>(0xFF << (7 - (x2 & 7)));
  const std::uint8_t saved_map = d.MapMask();
  std::size_t in = 6;
  for (int y = y1; y <= y2; ++y) {
    const int row = d.PageOffset() + y * pc::PlanarDisplay::kBytesPerRow;
    for (int p = 0; p < 4; ++p) {
      if (!(mask & (1 << p))) continue;
      d.SetMapMask(static_cast<std::uint8_t>(1 << p));
      auto data = [&](int k) -> std::uint8_t {
        if (k < 0 || k >= width_bytes || in + k >= capacity) return 0;
        return b[in + k];
      };
      for (int sb = first; sb <= last; ++sb) {
        const int j = sb - first;
        std::uint8_t value = data(j);
        if (shift) {
          value = static_cast<std::uint8_t>((data(j - 1) << (8 - shift)) | (data(j) >> shift));
        }
        std::uint8_t bits = 0xFF;
        if (sb == first) bits &= left_mask;
        if (sb == last) bits &= right_mask;
        d.SetBitMask(bits);
        d.WriteByte(row + sb, value);
      }
      in += width_bytes;
    }
  }
  d.SetBitMask(0xFF);
  d.SetMapMask(saved_map);
}

void Graphics::Panel3D(int left, int right, int top, int bottom, int outline, int fill, int shadow,
                       int offset, int profile) {
  const int vertical = profile == 1 ? offset * 8 / 10 : offset;
  FillBox(left + offset, top + vertical, right + offset, bottom + vertical, shadow);
  FillBox(left, top, right, bottom, fill);
  DrawBox(left, top, right, bottom, outline);
  DrawBox(left + 1, top + 1, right - 1, bottom - 1, outline);
  DrawBox(left + 3, top + 3, right - 3, bottom - 3, outline);
}

void Graphics::DrawButtonOutline(int x, int y, int outline, int fill) {
  SetPoint(x, y, outline);
  DrawMacro("U6E3R56F3D12G3L56H3U6R1U6D12BR60U12");
  RelativePoint(-40, 0);
  FloodFill(fill, outline);
}

namespace {

// Each shape starts at the letter's bottom-left corner, traces a closed outline (and the
// counter's own outline for D and O), moves blind into the body and fills it up to the white
// outline. V and O do not pass through the corner, so they first paint it back to blue.
std::string_view LetterMacro(char letter) {
  switch (letter) {
    case 'V':
      return "C1R0C15BR7M-7,-28R6M+4,19M+4,-19R6M-7,28L6BM+3,-3P12,15";
    case 'E':
      return "U28R18D6L12D5R9D6L9D5R12D6L18BM+3,-3P12,15";
    case 'L':
      return "U28R6D22R12D6L18BM+3,-3P12,15";
    case 'D':
      return "U28R12F6D16G6L12BM+6,-22R5F2D12G2L5U16BM-3,19P12,15";
    case 'O':
      return "C1R0C15BR6H6U16E6R8F6D16G6L8BM+2,-6H2U12E2R4F2D12G2L4BM+2,3P12,15";
    default:
      return {};
  }
}

}  // namespace

void Graphics::DrawLogoLetter(int x, int y, char letter) {
  SetPoint(x, y, 15);
  if (letter == ' ') {
    SetPoint(x, y, 1);
    return;
  }
  DrawMacro(LetterMacro(letter));
}

}  // namespace veldo::services
