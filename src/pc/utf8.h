// SPDX-License-Identifier: GPL-3.0-or-later
// UTF-8, the text the real devices send and show, one character at a time.
//
// This file and utf8.cpp depend on nothing else of the project, so the build-time font
// converter compiles them too.
#pragma once

#include <cstddef>
#include <string_view>

namespace veldo::pc {

// What the bytes at the start of a piece of UTF-8 are.
struct Utf8Char {
  enum class Kind {
    kCodePoint,   // one character, code_point, in length bytes
    kInvalid,     // length bytes that are no character and belong to none: skip them
    kIncomplete,  // the start of a character whose remaining bytes have not come yet
  };
  Kind kind = Kind::kInvalid;
  char32_t code_point = 0;
  std::size_t length = 0;
  bool operator==(const Utf8Char&) const = default;
};

// Decodes the character at the start of bytes (not empty). Only the shortest form of a code
// point is one: overlong forms, the surrogates U+D800-U+DFFF and values past U+10FFFF are
// invalid, as are the lead bytes that can only start those (C0, C1, F5-FF) and a stray
// continuation byte. A lead byte followed by a byte that cannot continue it is invalid up to
// that byte, which then starts the next character.
Utf8Char DecodeUtf8(std::string_view bytes);

}  // namespace veldo::pc
