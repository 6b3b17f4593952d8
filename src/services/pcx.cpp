// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/pcx.h"

#include <algorithm>
#include <string>

namespace veldo::services {

namespace {

int Word16(const std::uint8_t* bytes, int offset) {
  return static_cast<std::int16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// Puts the map mask and the bit mask back to the graphics services' normal state however the
// decoder leaves.
class RegisterRestore {
 public:
  explicit RegisterRestore(pc::PlanarDisplay& display) : display_(display) {}
  ~RegisterRestore() {
    display_.SetMapMask(0x0F);
    display_.SetBitMask(0xFF);
  }
  RegisterRestore(const RegisterRestore&) = delete;
  RegisterRestore& operator=(const RegisterRestore&) = delete;

 private:
  pc::PlanarDisplay& display_;
};

// The decoder's working values for one call: the file, its 128-byte read buffer, and where the
// next decoded byte goes.
class Decoder {
 public:
  Decoder(pc::Machine& machine, FileServices& files, int handle, int x, int y,
          const pc::PixelRect& clip)
      : display_(machine.Display()), files_(files), handle_(handle) {
    col0_ = x >> 3;  // rounds towards minus infinity, so a negative x shifts like a positive one
    shift_ = x & 7;
    first_mask_ = static_cast<std::uint8_t>(0xFF >> shift_);
    row_ = y;
    clip_left_ = clip.x1 >> 3;
    clip_right_ = clip.x2 >> 3;
    left_edge_ = static_cast<std::uint8_t>(0xFF >> (clip.x1 & 7));
    right_edge_ = static_cast<std::uint8_t>(0xFF << (7 - (clip.x2 & 7)));
    clip_top_ = clip.y1;
    clip_bottom_ = clip.y2;
  }

  // Reads the header into the buffer: false when fewer than 128 bytes came.
  bool ReadHeader() {
    int got = 0;
    return files_.ReadBlock(handle_, buffer_, got) == 0;
  }
  const std::uint8_t* Header() const { return buffer_.data(); }

  void Decode(int planes, int bytes_per_line) {
    bytes_per_line_ = bytes_per_line;
    first_plane_ = planes == 4 ? 0x11 : 0x8F;
    plane_ = first_plane_;
    display_.SetMapMask(static_cast<std::uint8_t>(plane_ & 0x0F));
    fill_ = pos_ = 0;
    int b = 0;
    while (row_ <= clip_bottom_) {
      int count = 1;
      std::uint8_t data = 0;
      bool more = NextByte(data);
      if (more && (data & 0xC0) == 0xC0) {
        count = data & 0x3F;
        more = NextByte(data);
      }
      if (!more) {
        FlushCarry(b);
        return;
      }
      const auto rotated =
          static_cast<std::uint8_t>(shift_ == 0 ? data : (data >> shift_) | (data << (8 - shift_)));
      // A run may go on across the end of a plane line into the next plane or scan line.
      while (count > 0) {
        const int n = std::min(count, bytes_per_line_ - b);
        if (row_ >= clip_top_) PutBytes(b, n, rotated);
        b += n;
        count -= n;
        if (b == bytes_per_line_) {
          FlushCarry(b);
          b = 0;
          NextPlane();
          if (row_ > clip_bottom_) return;
        }
      }
    }
  }

 private:
  bool NextByte(std::uint8_t& out) {
    if (pos_ == fill_) {
      int got = 0;
      const int read = files_.ReadBlock(handle_, buffer_, got);
      if ((read != 0 && read != -1) || got <= 0) return false;
      fill_ = std::min(got, pcx::kHeaderBytes);
      pos_ = 0;
    }
    out = buffer_[static_cast<std::size_t>(pos_++)];
    return true;
  }

  int RowOffset() const { return display_.PageOffset() + row_ * pc::PlanarDisplay::kBytesPerRow; }

  // Writes the byte at plane-line indexes first to first + n - 1 of the current row. Each byte
  // covers its own display byte under the first-byte mask and the next one under the rest. At a
  // shifted x the rest of a byte is kept back (the carry) and goes out together with the next
  // byte's first part, as one whole display byte; the carry of a line's last byte goes out
  // under the rest mask when the line ends. Only the display bytes inside the clip rectangle
  // are written.
  void PutBytes(int first, int n, std::uint8_t value) {
    const int row_offset = RowOffset();
    const int col = col0_ + first;
    if (shift_ == 0) {
      if (n == 1 && col > clip_left_ && col < clip_right_) {
        display_.SetBitMask(0xFF);
        display_.WriteByte(row_offset + col, value);
      } else {
        Span(row_offset, col, col + n - 1, 0xFF, value);
      }
      return;
    }
    if (first == 0) {
      Span(row_offset, col, col, first_mask_, value);
    } else {
      const auto whole = static_cast<std::uint8_t>((carry_ & ~first_mask_) | (value & first_mask_));
      if (col > clip_left_ && col < clip_right_) {
        display_.SetBitMask(0xFF);
        display_.WriteByte(row_offset + col, whole);
      } else {
        Span(row_offset, col, col, 0xFF, whole);
      }
    }
    // Within a run every following display byte is the whole rotated byte.
    if (n > 1) Span(row_offset, col + 1, col + n - 1, 0xFF, value);
    carry_ = value;
    carry_pending_ = true;
  }

  // The rest of the last byte written, at the display byte after it.
  void FlushCarry(int next) {
    if (!carry_pending_) return;
    carry_pending_ = false;
    const int col = col0_ + next;
    Span(RowOffset(), col, col, static_cast<std::uint8_t>(~first_mask_), carry_);
  }

  // Display bytes from column first to last of a row, under the mask (and the clip's edge masks
  // at its first and last column).
  void Span(int row_offset, int first, int last, std::uint8_t mask, std::uint8_t value) {
    first = std::max(first, clip_left_);
    last = std::min(last, clip_right_);
    if (first > last) return;
    if (first == clip_left_ || first == last) {
      std::uint8_t edge = mask;
      if (first == clip_left_) edge &= left_edge_;
      if (first == clip_right_) edge &= right_edge_;
      display_.SetBitMask(edge);
      display_.WriteByte(row_offset + first, value);
      if (first == last) return;
      ++first;
    }
    const bool right_edge = last == clip_right_ && right_edge_ != 0xFF;
    if (right_edge) --last;
    if (first <= last) {
      display_.SetBitMask(mask);
      if (first == last) {
        display_.WriteByte(row_offset + first, value);
      } else {
        display_.WriteBytes(row_offset + first, last - first + 1, value);
      }
    }
    if (right_edge) {
      display_.SetBitMask(static_cast<std::uint8_t>(mask & right_edge_));
      display_.WriteByte(row_offset + last + 1, value);
    }
  }

  void NextPlane() {
    plane_ <<= 1;
    if (plane_ & 0x100) {
      // A 1 bit left the top: every plane of this scan line is done.
      plane_ = first_plane_;
      ++row_;
    }
    display_.SetMapMask(static_cast<std::uint8_t>(plane_ & 0x0F));
  }

  pc::PlanarDisplay& display_;
  FileServices& files_;
  int handle_;
  std::array<std::uint8_t, pcx::kHeaderBytes> buffer_{};
  int fill_ = 0, pos_ = 0;
  int bytes_per_line_ = 0;
  int col0_ = 0, shift_ = 0;
  std::uint8_t first_mask_ = 0xFF;
  std::uint8_t carry_ = 0;
  bool carry_pending_ = false;
  int first_plane_ = 0x11, plane_ = 0x11;
  int row_ = 0;
  int clip_left_ = 0, clip_right_ = 0, clip_top_ = 0, clip_bottom_ = 0;
  std::uint8_t left_edge_ = 0xFF, right_edge_ = 0xFF;
};

pc::Failure NotAPicture(std::string_view name) {
  return pc::Fail(std::string(name) + " is not a picture file");
}

pc::Failure Unreadable(std::string_view name) {
  return pc::Fail(std::string(name) + " cannot be read");
}

}  // namespace

pc::Result<PcxHeader> ReadPcxHeader(services::FileServices& files, std::string_view name) {
  int handle = 0;
  if (files.OpenFile(name, services::FileServices::kRead, 2, handle) != 0) return Unreadable(name);
  std::string bytes(pcx::kHeaderBytes, ' ');
  int got = 0;
  const int read = files.ReadIntoString(handle, bytes, got);
  files.CloseFile(handle);
  if (read != 0) return Unreadable(name);
  const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
  if (b[0] != pcx::kManufacturer) return NotAPicture(name);
  PcxHeader header;
  header.x_min = Word16(b, 4);
  header.y_min = Word16(b, 6);
  header.x_max = Word16(b, 8);
  header.y_max = Word16(b, 10);
  for (int i = 0; i < 16; ++i) {
    for (int c = 0; c < 3; ++c) header.palette[i][c] = b[16 + 3 * i + c];
  }
  return header;
}

pc::Result<> ShowPcx(pc::Machine& machine, std::string_view name, int x, int y) {
  const pc::PlanarDisplay& d = machine.Display();
  return ShowPcx(machine, name, x, y, {0, 0, d.Width() - 1, d.Height() - 1});
}

pc::Result<> ShowPcx(pc::Machine& machine, std::string_view name, int x, int y,
                     const pc::PixelRect& clip) {
  pc::PlanarDisplay& display = machine.Display();
  const RegisterRestore restore(display);
  display.SetMapMask(1);
  FileServices files(machine);
  int handle = 0;
  if (files.OpenFile(name, FileServices::kRead, 2, handle) != 0) return Unreadable(name);
  // The part of the clip rectangle on the screen.
  const pc::PixelRect area{std::max(clip.x1, 0), std::max(clip.y1, 0),
                           std::min(clip.x2, display.Width() - 1),
                           std::min(clip.y2, display.Height() - 1)};
  Decoder decoder(machine, files, handle, x, y, area);
  pc::Result<> shown = Unreadable(name);
  if (decoder.ReadHeader()) {
    const std::uint8_t* header = decoder.Header();
    if (header[0] != pcx::kManufacturer) {
      shown = NotAPicture(name);
    } else {
      shown = pc::Result<>();
      const int bytes_per_line = header[66] | (header[67] << 8);
      if (bytes_per_line > 0 && area.x1 <= area.x2 && area.y1 <= area.y2) {
        decoder.Decode(header[65], bytes_per_line);
      }
    }
  }
  files.CloseFile(handle);
  return shown;
}

}  // namespace veldo::services
