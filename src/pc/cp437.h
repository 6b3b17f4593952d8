// SPDX-License-Identifier: GPL-3.0-or-later
// Code page 437: the character set of the PC's text screens and font.
//
// This file and cp437.cpp depend on nothing else of the project, so the
// build-time font converter compiles them too.
#pragma once

#include <cstdint>
#include <string_view>

namespace veldo::pc {

// The Unicode character a PC screen shows for code c. Codes 1-31 and 127 are
// the graphic symbols the adapter draws for them (smiley, card suits, arrows,
// house), not control characters. Code 0 shows as a blank and gives U+0020;
// code 255 is the no-break space U+00A0.
char32_t Cp437ToUnicode(std::uint8_t c);

// The UTF-8 encoding of Cp437ToUnicode(c). The view points at static storage
// that lives as long as the program.
std::string_view Cp437ToUtf8(std::uint8_t c);

// The code whose glyph is the Unicode character u, or -1 when code page 437
// has none. ASCII 32-126 map to themselves; control characters give -1. A few
// look-alikes map to the code whose glyph shows them: Greek small beta to 225,
// Greek small mu to 230, the ohm sign to 234, n-ary summation to 228, the
// empty set to 237 and element-of to 238.
int UnicodeToCp437(char32_t u);

}  // namespace veldo::pc
