// SPDX-License-Identifier: GPL-3.0-or-later
// fontconv: turns console fonts (PSF1 or PSF2, plain or gzip-compressed) into
// the C++ source of the adapter's character generator font.
//
//   fontconv --font16 FILE --font14 FILE|derive --out FILE.cpp
//       Writes kRomFont8x16 and kRomFont8x14. Every code page 437 glyph is
//       looked up through the font's Unicode table; code 0 is blank. A glyph
//       the font lacks, or one it shares between two codes as a stand-in, is
//       an error, so the build stops instead of shipping a font with holes.
//       "--font14 derive" cuts the 14-row font from the 16-row one instead of
//       reading a second file.
//
//   fontconv --preview FILE [--derive14] CODE...
//       Prints the glyphs of the given codes (decimal or 0x..) as text art, to
//       inspect a font by eye; --derive14 shows the 14-row glyphs cut from it.

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "pc/cp437.h"
#include "pc/utf8.h"

namespace {

struct Font {
  std::string path;
  int width = 0;
  int height = 0;
  int glyph_count = 0;
  int bytes_per_glyph = 0;
  std::vector<std::uint8_t> glyphs;    // glyph_count * bytes_per_glyph
  std::map<char32_t, int> by_unicode;  // Unicode character -> glyph index
};

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::vector<std::uint8_t> ReadMaybeGzipped(const std::string& path) {
  // gzread passes files that are not gzip-compressed through unchanged.
  gzFile f = gzopen(path.c_str(), "rb");
  if (f == nullptr) throw Error(path + ": cannot open: " + std::strerror(errno));
  std::vector<std::uint8_t> data;
  std::uint8_t buf[16384];
  for (;;) {
    int n = gzread(f, buf, sizeof buf);
    if (n < 0) {
      int code = 0;
      std::string msg = gzerror(f, &code);
      gzclose(f);
      throw Error(path + ": read error: " + msg);
    }
    if (n == 0) break;
    data.insert(data.end(), buf, buf + n);
  }
  gzclose(f);
  return data;
}

std::uint32_t Le32(const std::vector<std::uint8_t>& d, std::size_t at) {
  return static_cast<std::uint32_t>(d[at]) | (static_cast<std::uint32_t>(d[at + 1]) << 8) |
         (static_cast<std::uint32_t>(d[at + 2]) << 16) |
         (static_cast<std::uint32_t>(d[at + 3]) << 24);
}

void AddMapping(Font& font, char32_t u, int glyph) {
  // The first glyph listed for a character wins.
  font.by_unicode.emplace(u, glyph);
}

// PSF1: 4-byte header, 256 or 512 glyphs 8 pixels wide, then optionally one
// table entry per glyph: 16-bit little-endian code points, 0xFFFE starting
// multi-character sequences (which have no single character to map), 0xFFFF
// ending the entry.
void ParsePsf1(Font& font, const std::vector<std::uint8_t>& d) {
  constexpr std::uint8_t kMode512 = 0x01, kModeHasTab = 0x02, kModeSeq = 0x04;
  const std::uint8_t mode = d[2];
  font.width = 8;
  font.height = d[3];
  font.bytes_per_glyph = font.height;
  font.glyph_count = (mode & kMode512) ? 512 : 256;
  const std::size_t glyph_bytes = static_cast<std::size_t>(font.glyph_count) * font.bytes_per_glyph;
  if (font.height == 0 || d.size() < 4 + glyph_bytes)
    throw Error(font.path + ": truncated PSF1 font");
  font.glyphs.assign(d.begin() + 4, d.begin() + 4 + static_cast<std::ptrdiff_t>(glyph_bytes));
  if ((mode & (kModeHasTab | kModeSeq)) == 0) return;

  std::size_t at = 4 + glyph_bytes;
  for (int g = 0; g < font.glyph_count; ++g) {
    bool in_sequence = false;
    for (;;) {
      if (at + 2 > d.size()) throw Error(font.path + ": truncated PSF1 Unicode table");
      const std::uint16_t v = static_cast<std::uint16_t>(d[at] | (d[at + 1] << 8));
      at += 2;
      if (v == 0xFFFF) break;
      if (v == 0xFFFE) {
        in_sequence = true;
      } else if (!in_sequence) {
        AddMapping(font, v, g);
      }
    }
  }
}

// PSF2: 32-byte header with its own size, glyph count, glyph size and
// dimensions, then optionally one table entry per glyph: UTF-8 characters,
// 0xFE starting sequences, 0xFF ending the entry.
void ParsePsf2(Font& font, const std::vector<std::uint8_t>& d) {
  constexpr std::uint32_t kHasUnicodeTable = 0x01;
  if (d.size() < 32) throw Error(font.path + ": truncated PSF2 header");
  const std::uint32_t header_size = Le32(d, 8);
  const std::uint32_t flags = Le32(d, 12);
  const std::uint32_t length = Le32(d, 16);
  const std::uint32_t char_size = Le32(d, 20);
  const std::uint32_t height = Le32(d, 24);
  const std::uint32_t width = Le32(d, 28);
  if (width == 0 || height == 0 || width > 64 || height > 64 || length == 0 || length > 65536 ||
      char_size != height * ((width + 7) / 8) || header_size < 32) {
    throw Error(font.path + ": implausible PSF2 header");
  }
  font.width = static_cast<int>(width);
  font.height = static_cast<int>(height);
  font.glyph_count = static_cast<int>(length);
  font.bytes_per_glyph = static_cast<int>(char_size);
  const std::size_t glyph_bytes = static_cast<std::size_t>(length) * char_size;
  if (d.size() < header_size + glyph_bytes) throw Error(font.path + ": truncated PSF2 font");
  font.glyphs.assign(d.begin() + header_size,
                     d.begin() + static_cast<std::ptrdiff_t>(header_size + glyph_bytes));
  if ((flags & kHasUnicodeTable) == 0) return;

  std::size_t at = header_size + glyph_bytes;
  for (int g = 0; g < font.glyph_count; ++g) {
    bool in_sequence = false;
    for (;;) {
      if (at >= d.size()) throw Error(font.path + ": truncated PSF2 Unicode table");
      const std::uint8_t b = d[at];
      if (b == 0xFF) {
        ++at;
        break;
      }
      if (b == 0xFE) {
        in_sequence = true;
        ++at;
        continue;
      }
      const veldo::pc::Utf8Char c = veldo::pc::DecodeUtf8(
          std::string_view(reinterpret_cast<const char*>(d.data()) + at, d.size() - at));
      if (c.kind != veldo::pc::Utf8Char::Kind::kCodePoint) {
        throw Error(font.path + ": bad UTF-8 in Unicode table");
      }
      at += c.length;
      if (!in_sequence) AddMapping(font, c.code_point, g);
    }
  }
}

Font LoadFont(const std::string& path) {
  Font font;
  font.path = path;
  const std::vector<std::uint8_t> d = ReadMaybeGzipped(path);
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    ParsePsf1(font, d);
  } else if (d.size() >= 4 && Le32(d, 0) == 0x864AB572u) {
    ParsePsf2(font, d);
  } else {
    throw Error(path + ": not a PSF1 or PSF2 font");
  }
  if (font.by_unicode.empty()) throw Error(path + ": the font has no Unicode table");
  return font;
}

std::string Hex(unsigned v, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*X", digits, v);
  return buf;
}

std::string Describe(int c) {
  const auto code = static_cast<std::uint8_t>(c);
  return "code " + std::to_string(c) + " (U+" +
         Hex(static_cast<unsigned>(veldo::pc::Cp437ToUnicode(code)), 4) + " " +
         std::string(veldo::pc::Cp437ToUtf8(code)) + ")";
}

// The index of the glyph that shows CP437 code c (1-255), or -1.
int GlyphIndex(const Font& font, int c) {
  auto it = font.by_unicode.find(veldo::pc::Cp437ToUnicode(static_cast<std::uint8_t>(c)));
  return it == font.by_unicode.end() ? -1 : it->second;
}

// The rows of the glyph that shows CP437 code c; code 0 is blank.
std::vector<std::uint8_t> GlyphFor(const Font& font, int c) {
  if (c == 0) return std::vector<std::uint8_t>(static_cast<std::size_t>(font.bytes_per_glyph), 0);
  const int index = GlyphIndex(font, c);
  if (index < 0) throw Error(font.path + ": no glyph for " + Describe(c));
  const auto first =
      font.glyphs.begin() + static_cast<std::ptrdiff_t>(index) * font.bytes_per_glyph;
  return std::vector<std::uint8_t>(first, first + font.bytes_per_glyph);
}

// All 256 glyphs of the font at its own height. Fails when a glyph is
// missing, and when two codes resolve to one glyph: such a font draws one of
// them with a stand-in (for instance double box lines with single ones);
// only blank glyphs may be shared.
std::vector<std::uint8_t> Cp437Font(const Font& font, int expected_height) {
  if (font.width != 8) {
    throw Error(font.path + ": glyphs are " + std::to_string(font.width) + " pixels wide, need 8");
  }
  if (font.height != expected_height) {
    throw Error(font.path + ": glyphs are " + std::to_string(font.height) + " rows high, need " +
                std::to_string(expected_height));
  }
  std::string problems;
  std::map<int, int> code_of_glyph;
  for (int c = 1; c < 256; ++c) {
    const int index = GlyphIndex(font, c);
    if (index < 0) {
      problems += "  no glyph for " + Describe(c) + "\n";
      continue;
    }
    const auto [it, fresh] = code_of_glyph.emplace(index, c);
    const auto first =
        font.glyphs.begin() + static_cast<std::ptrdiff_t>(index) * font.bytes_per_glyph;
    const bool blank =
        std::all_of(first, first + font.bytes_per_glyph, [](std::uint8_t b) { return b == 0; });
    // The space and the no-break space may well share the blank glyph.
    if (!fresh && !blank) {
      problems += "  " + Describe(it->second) + " and " + Describe(c) + " share one glyph\n";
    }
  }
  if (!problems.empty()) throw Error(font.path + " lacks code page 437 glyphs:\n" + problems);

  std::vector<std::uint8_t> out;
  out.reserve(256 * static_cast<std::size_t>(font.bytes_per_glyph));
  for (int c = 0; c < 256; ++c) {
    const auto g = GlyphFor(font, c);
    out.insert(out.end(), g.begin(), g.end());
  }
  return out;
}

// True for the glyphs that must join the glyphs above and below them: shades,
// box drawing and block elements, and the two halves of the integral sign.
bool JoinsVertically(int c) {
  return (c >= 176 && c <= 223) || c == 244 || c == 245;
}

// Cuts a 14-row font from a 16-row one, two rows shorter per glyph.
//
// Joining glyphs keep rows 0-13: every vertical stroke still reaches both
// edges, the half blocks split the cell 7/7 and the box-drawing lines stay
// near the middle.
//
// The other glyphs keep their bottom row blank and drop one row at the top,
// so letters, digits and signs keep a common baseline with one blank row
// above them. The top row is the one dropped when it is blank (nearly every
// glyph). A few glyphs have ink there (accents over capitals, the caret, the
// grave accent): for those the first blank row in the upper half goes instead,
// so an accent loses its gap to the letter rather than its top; the dollar
// sign, which has no such row, loses the tip of its top stroke.
std::vector<std::uint8_t> Derive14From16(const std::vector<std::uint8_t>& font16) {
  std::vector<std::uint8_t> out;
  out.reserve(256 * 14);
  for (int c = 0; c < 256; ++c) {
    const std::uint8_t* g = font16.data() + c * 16;
    int drop_a = 14, drop_b = 15;
    if (!JoinsVertically(c)) {
      drop_a = 0;
      if (g[0] != 0) {
        for (int r = 1; r < 8; ++r) {
          if (g[r] == 0) {
            drop_a = r;
            break;
          }
        }
      }
    }
    for (int r = 0; r < 16; ++r) {
      if (r != drop_a && r != drop_b) out.push_back(g[r]);
    }
  }
  return out;
}

void WriteArray(std::ostream& out, const char* name, const std::vector<std::uint8_t>& data,
                int height) {
  out << "const std::array<std::uint8_t, 256 * " << height << "> " << name << " = {{\n";
  for (int c = 0; c < 256; ++c) {
    out << "   ";
    for (int r = 0; r < height; ++r) out << " 0x" << Hex(data[c * height + r], 2) << ",";
    out << "  // " << c << "\n";
  }
  out << "}};\n";
}

void WriteSource(const std::string& path, const std::vector<std::uint8_t>& font14,
                 const std::vector<std::uint8_t>& font16, const std::string& source14,
                 const std::string& source16) {
  std::ostringstream out;
  out << "// Generated by fontconv from " << source16 << " (16 rows) and " << source14
      << ". Do not edit.\n"
      << "#include \"pc/rom_font.h\"\n\n"
      << "namespace veldo::pc {\n\n";
  WriteArray(out, "kRomFont8x14", font14, 14);
  out << "\n";
  WriteArray(out, "kRomFont8x16", font16, 16);
  out << "\n}  // namespace veldo::pc\n";

  // Write to a temporary name first so that a failed run never leaves a
  // half-written source behind for the next build to compile.
  const std::string tmp = path + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f) throw Error(tmp + ": cannot create: " + std::strerror(errno));
    f << out.str();
    f.close();
    if (!f) throw Error(tmp + ": write failed");
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    const std::string msg = std::strerror(errno);
    std::remove(tmp.c_str());
    throw Error(path + ": cannot replace: " + msg);
  }
}

void Preview(const std::string& path, bool derive14, const std::vector<std::string>& codes) {
  const Font font = LoadFont(path);
  std::cout << path << ": PSF " << font.width << "x" << font.height << ", " << font.glyph_count
            << " glyphs, " << font.by_unicode.size() << " Unicode characters\n";
  std::vector<std::uint8_t> derived;
  if (derive14) derived = Derive14From16(Cp437Font(font, 16));
  const int height = derive14 ? 14 : font.height;
  const int row_bytes = (font.width + 7) / 8;
  const int column = std::max(font.width + 2, 10);

  std::vector<std::vector<std::uint8_t>> glyphs;
  std::string header;
  for (const auto& text : codes) {
    const long c = std::strtol(text.c_str(), nullptr, 0);
    if (c < 0 || c > 255) throw Error("code out of range: " + text);
    if (derive14) {
      const auto first = derived.begin() + c * 14;
      glyphs.emplace_back(first, first + 14);
    } else {
      glyphs.push_back(GlyphFor(font, static_cast<int>(c)));
    }
    std::string label = std::to_string(c);
    label.resize(static_cast<std::size_t>(column), ' ');
    header += label;
  }
  std::cout << header << "\n";
  for (int r = 0; r < height; ++r) {
    for (const auto& g : glyphs) {
      for (int x = 0; x < font.width; ++x) {
        const std::uint8_t byte = g[r * row_bytes + x / 8];
        std::cout << ((byte & (0x80 >> (x % 8))) ? '#' : '.');
      }
      std::cout << std::string(static_cast<std::size_t>(column - font.width), ' ');
    }
    std::cout << "\n";
  }
}

int Usage() {
  std::cerr << "usage: fontconv --font16 FILE --font14 FILE|derive --out FILE.cpp\n"
               "       fontconv --preview FILE [--derive14] CODE...\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (!args.empty() && args[0] == "--preview") {
      const bool derive14 = args.size() > 2 && args[2] == "--derive14";
      const std::size_t first_code = derive14 ? 3 : 2;
      if (args.size() <= first_code) return Usage();
      Preview(args[1], derive14,
              std::vector<std::string>(args.begin() + static_cast<std::ptrdiff_t>(first_code),
                                       args.end()));
      return 0;
    }
    std::string font16_path, font14_path, out_path;
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (i + 1 >= args.size()) return Usage();
      if (args[i] == "--font16") {
        font16_path = args[++i];
      } else if (args[i] == "--font14") {
        font14_path = args[++i];
      } else if (args[i] == "--out") {
        out_path = args[++i];
      } else {
        return Usage();
      }
    }
    if (font16_path.empty() || font14_path.empty() || out_path.empty()) return Usage();

    const Font font16 = LoadFont(font16_path);
    const std::vector<std::uint8_t> glyphs16 = Cp437Font(font16, 16);
    std::vector<std::uint8_t> glyphs14;
    std::string source14;
    if (font14_path == "derive") {
      glyphs14 = Derive14From16(glyphs16);
      source14 = "14 rows cut from it";
    } else {
      glyphs14 = Cp437Font(LoadFont(font14_path), 14);
      source14 = font14_path + " (14 rows)";
    }
    WriteSource(out_path, glyphs14, glyphs16, source14, font16_path);
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "fontconv: " << e.what();
    if (e.what()[0] != '\0' && e.what()[std::strlen(e.what()) - 1] != '\n') std::cerr << "\n";
    return 1;
  }
}
