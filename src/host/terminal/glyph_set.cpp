// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/terminal/glyph_set.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

#include "pc/cp437.h"

namespace veldo::host {
namespace {

// The closest ASCII character to each code page character, one for one.
constexpr std::string_view kAsciiLow = " oo*****#o#*****><|!PS#|^v><L-^v";  // 0 to 31
constexpr std::string_view kAsciiHigh =                                     // 127 to 255
    "^"
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpEsutOOOd8oen"
    "=+><()/~o..vn2# ";
static_assert(kAsciiLow.size() == 32 && kAsciiHigh.size() == 129);

// The VT100 line-drawing character for each line and box character, 179 to 218: double lines
// as single ones, as the set has no others.
constexpr std::uint8_t kFirstLine = 179;
constexpr std::string_view kLineDrawing = "xuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl";
static_assert(kLineDrawing.size() == 218 - kFirstLine + 1);

char AsciiFor(std::uint8_t code) {
  if (code < 32) return kAsciiLow[code];
  if (code < 127) return static_cast<char>(code);
  return kAsciiHigh[code - 127u];
}

GlyphSet::Glyph Single(char byte, bool line_drawing) {
  GlyphSet::Glyph g;
  g.bytes[0] = byte;
  g.size = 1;
  g.line_drawing = line_drawing;
  return g;
}

}  // namespace

GlyphSet::GlyphSet() {
  for (int code = 0; code < 256; ++code) {
    const std::string_view utf8 = pc::Cp437ToUtf8(static_cast<std::uint8_t>(code));
    Glyph& g = glyphs_[static_cast<std::size_t>(code)];
    g.size = static_cast<std::uint8_t>(std::min(utf8.size(), g.bytes.size()));
    std::copy_n(utf8.begin(), g.size, g.bytes.begin());
  }
}

GlyphSet GlyphSet::Ascii(std::string_view acsc, std::string enter, std::string leave) {
  GlyphSet set;
  const bool switchable = !enter.empty() && !leave.empty();
  for (int code = 0; code < 256; ++code) {
    set.glyphs_[static_cast<std::size_t>(code)] =
        Single(AsciiFor(static_cast<std::uint8_t>(code)), false);
  }
  if (!switchable) return set;
  bool used = false;
  for (std::size_t i = 0; i < kLineDrawing.size(); ++i) {
    // acsc is a string of pairs: the VT100 character, then this terminal's byte for it.
    for (std::size_t k = 0; k + 1 < acsc.size(); k += 2) {
      const auto byte = static_cast<unsigned char>(acsc[k + 1]);
      if (acsc[k] != kLineDrawing[i] || byte <= ' ' || byte >= 127) continue;
      set.glyphs_[kFirstLine + i] = Single(static_cast<char>(byte), true);
      used = true;
      break;
    }
  }
  if (used) {
    set.enter_ = std::move(enter);
    set.leave_ = std::move(leave);
  }
  return set;
}

bool LocaleIsUtf8(const std::function<const char*(const char*)>& getenv) {
  std::string name = "C";
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = getenv(variable);
    if (value != nullptr && *value != '\0') {
      name = value;
      break;
    }
  }
  if (const locale_t locale = ::newlocale(LC_CTYPE_MASK, name.c_str(), locale_t{}); locale) {
    const bool utf8 = std::strcmp(::nl_langinfo_l(CODESET, locale), "UTF-8") == 0;
    ::freelocale(locale);
    return utf8;
  }
  // Not installed here: its name says what the person expects, as "en_GB.UTF-8" or "de_DE.utf8".
  std::string lower;
  for (const char c : name) {
    if (c != '-' && c != '_')
      lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  const std::size_t dot = lower.find('.');
  return dot != std::string::npos && lower.compare(dot + 1, 4, "utf8") == 0;
}

}  // namespace veldo::host
