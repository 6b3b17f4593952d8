// SPDX-License-Identifier: GPL-3.0-or-later
#include "pc/utf8.h"

#include <algorithm>

namespace veldo::pc {

Utf8Char DecodeUtf8(std::string_view bytes) {
  using Kind = Utf8Char::Kind;
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return {Kind::kCodePoint, lead, 1};
  std::size_t length = 0;
  char32_t u = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    u = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    u = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    u = lead & 0x07u;
  } else {
    return {Kind::kInvalid, 0, 1};
  }
  const std::size_t available = std::min(length, bytes.size());
  for (std::size_t i = 1; i < available; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if ((c & 0xC0) != 0x80) return {Kind::kInvalid, 0, i};
    u = (u << 6) | (c & 0x3Fu);
  }
  if (available < length) return {Kind::kIncomplete, 0, 0};
  const bool overlong = (length == 3 && u < 0x800) || (length == 4 && u < 0x10000);
  if (overlong || (u >= 0xD800 && u <= 0xDFFF) || u > 0x10FFFF) return {Kind::kInvalid, 0, length};
  return {Kind::kCodePoint, u, length};
}

}  // namespace veldo::pc
