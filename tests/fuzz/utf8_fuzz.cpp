// SPDX-License-Identifier: GPL-3.0-or-later
// Walks arbitrary bytes through the UTF-8 decoder, as pasted text and cut reads arrive. Every
// character it gives must be the shortest form of a code point outside the surrogates, every
// step must move on by what it says it took, and only the last bytes may be incomplete, and
// only when they are the valid start of a longer character.

#include <cstdint>
#include <string>
#include <string_view>

#include "pc/cp437.h"
#include "pc/utf8.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

std::string Encode(char32_t u) {
  std::string s;
  if (u < 0x80) {
    s += static_cast<char>(u);
  } else if (u < 0x800) {
    s += static_cast<char>(0xC0 | (u >> 6));
    s += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    s += static_cast<char>(0xE0 | (u >> 12));
    s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (u >> 18));
    s += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (u & 0x3F));
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using veldo::pc::Utf8Char;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::string again;  // the characters found, encoded again
  std::string valid;  // the bytes of the characters found
  while (!rest.empty()) {
    const Utf8Char c = veldo::pc::DecodeUtf8(rest);
    if (c.kind == Utf8Char::Kind::kIncomplete) {
      Check(rest.size() < 4 && c.length == 0);
      // The rest is a lead byte and continuation bytes, and it cannot yet be refused.
      for (std::size_t i = 1; i < rest.size(); ++i) {
        Check((static_cast<unsigned char>(rest[i]) & 0xC0) == 0x80);
      }
      break;
    }
    Check(c.length >= 1 && c.length <= 4 && c.length <= rest.size());
    if (c.kind == Utf8Char::Kind::kCodePoint) {
      Check(c.code_point <= 0x10FFFF && (c.code_point < 0xD800 || c.code_point > 0xDFFF));
      const std::string encoded = Encode(c.code_point);
      Check(encoded == rest.substr(0, c.length));
      again += encoded;
      valid += rest.substr(0, c.length);
      const int code = veldo::pc::UnicodeToCp437(c.code_point);
      Check(code >= -1 && code <= 255);
      if (code > 0)
        Check(veldo::pc::UnicodeToCp437(
                  veldo::pc::Cp437ToUnicode(static_cast<std::uint8_t>(code))) == code);
    } else {
      Check(c.code_point == 0);
    }
    rest.remove_prefix(c.length);
  }
  Check(again == valid);
  return 0;
}
