// SPDX-License-Identifier: GPL-3.0-or-later
// How the code page's characters go out to the terminal. Where the locale's character set is
// UTF-8, each as its UTF-8 form. Anywhere else no byte above 127 is sent: the line and box
// characters go through the terminal's own line-drawing set, the rest as their closest ASCII
// character (arrows as ^ v < >, blocks as #, letters without their accents), one byte a cell,
// so the screen keeps its shape.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace veldo::host {

class GlyphSet {
 public:
  struct Glyph {
    std::array<char, 3> bytes{};
    std::uint8_t size = 0;
    bool line_drawing = false;  // sent while the terminal's line-drawing set is on
    std::string_view Bytes() const { return {bytes.data(), size}; }
  };

  // Every character in UTF-8.
  GlyphSet();
  // ASCII only. acsc pairs each line-drawing character of the VT100 set with the byte that
  // draws it on this terminal (terminfo's acsc); enter and leave switch that set on and off
  // (smacs, rmacs). Without them the lines and boxes are drawn in ASCII too (| - = +).
  static GlyphSet Ascii(std::string_view acsc, std::string enter, std::string leave);

  const Glyph& operator[](std::uint8_t code) const { return glyphs_[code]; }
  const std::string& EnterLineDrawing() const { return enter_; }
  const std::string& LeaveLineDrawing() const { return leave_; }

 private:
  std::array<Glyph, 256> glyphs_{};
  std::string enter_;
  std::string leave_;
};

// Whether the character set of the locale the environment names (LC_ALL, else LC_CTYPE, else
// LANG; none of them: C) is UTF-8. A locale that is not installed is judged by its name.
bool LocaleIsUtf8(const std::function<const char*(const char*)>& getenv);

}  // namespace veldo::host
