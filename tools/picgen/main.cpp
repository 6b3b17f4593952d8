// SPDX-License-Identifier: GPL-3.0-or-later
// picgen: draws the breed portraits nPIC.PCX (n = 1 to 49) and the body-check dog 6P.PCX from
// their descriptions, and a contact sheet PNG of all of them for review.
//
//   picgen --art DIR --out DIR [--names BRNAMES.DAT] [--sheet FILE.png] [--only N] [--png DIR]

#include <cairo.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "breeds/breed_names.h"
#include "colour.h"
#include "page_style.h"
#include "picgen.h"

namespace fs = std::filesystem;
using namespace veldo::picgen;

namespace {

constexpr const char* kBodyCheckArt = "6p-body-check.art";

// The breed descriptions, by number: files named "NN-breed-name.art".
std::map<int, fs::path> BreedArt(const fs::path& dir) {
  std::map<int, fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".art" || name.size() < 4 ||
        !std::isdigit(static_cast<unsigned char>(name[0])) ||
        !std::isdigit(static_cast<unsigned char>(name[1])) || name[2] != '-') {
      continue;
    }
    int breed = std::stoi(name.substr(0, 2));
    if (breed < 1 || breed > kBreedCount)
      throw std::runtime_error(name + ": breed number out of range");
    if (found.count(breed))
      throw std::runtime_error(name + ": a second description of breed " + std::to_string(breed));
    found[breed] = entry.path();
  }
  return found;
}

// The breed names as the program reads them from BRNAMES.DAT.
std::vector<std::string> BreedNames(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> image{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
  veldo::breeds::BreedNames program_names;
  program_names.Read(image);
  std::vector<std::string> names(kBreedCount + 1);
  for (int n = 1; n <= kBreedCount; ++n) names[static_cast<std::size_t>(n)] = program_names.Name(n);
  return names;
}

void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error(path.string() + ": cannot be written");
}

std::vector<std::uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

cairo_surface_t* ToSurface(const IndexedImage& image) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      Rgb c = image.palette[image.At(x, y)];
      // As displayed: the 0 to 63 scale expanded to full intensity.
      auto shown = [](std::uint8_t v) {
        return static_cast<std::uint32_t>(DisplayFraction(v) * 255 + 0.5);
      };
      std::uint32_t px = (shown(c.r) << 16) | (shown(c.g) << 8) | shown(c.b);
      std::memcpy(data + y * stride + x * 4, &px, 4);
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

void SetShown(cairo_t* cr, Rgb c) {
  cairo_set_source_rgb(cr, DisplayFraction(c.r), DisplayFraction(c.g), DisplayFraction(c.b));
}

// One breed as the page frames it: the Background around, the frame band, the white border.
void DrawFramed(cairo_t* cr, int breed, const IndexedImage& image, double x, double y) {
  const BreedPageStyle& style = PageStyle(breed);
  const Palette16& pal = image.palette;
  Box outer = FrameOuter(breed, image.width, image.height);
  // Cell origin corresponds to page point (outer.x0 - 8, outer.y0 - 8).
  const double ox = x - (outer.x0 - 8), oy = y - (outer.y0 - 8);
  SetShown(cr, pal[static_cast<std::size_t>(style.background)]);
  cairo_rectangle(cr, x, y, outer.x1 - outer.x0 + 17, outer.y1 - outer.y0 + 17);
  cairo_fill(cr);
  cairo_surface_t* s = ToSurface(image);
  cairo_set_source_surface(cr, s, ox + kPictureX, oy + kPictureY);
  cairo_paint(cr);
  cairo_surface_destroy(s);
  const int w = image.width - 1, h = image.height - 1;
  SetShown(cr, pal[static_cast<std::size_t>(style.frame)]);
  // The band between the outer and the inner rectangle.
  const double ix0 = kPictureX + style.left_edge - 1, iy0 = 23,
               ix1 = kPictureX + style.right_edge + w + 3,
               iy1 = kPictureY + h + style.bottom_edge + 1;
  cairo_rectangle(cr, ox + outer.x0, oy + outer.y0, outer.x1 - outer.x0 + 1,
                  outer.y1 - outer.y0 + 1);
  cairo_rectangle(cr, ox + ix1 + 1, oy + iy0 + 1, -(ix1 - ix0 - 1), iy1 - iy0 - 1);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_fill(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  if (style.white_border) {
    SetShown(cr, pal[15]);
    cairo_set_line_width(cr, 2);
    cairo_rectangle(cr, ox + kPictureX + 1, oy + kPictureY + 1, w - 1, h - 1);
    cairo_stroke(cr);
  }
}

void ContactSheet(const fs::path& out_dir, const fs::path& file,
                  const std::vector<std::string>& names,
                  const std::map<std::string, Point>& body_anchors) {
  const int cols = 7, cell_w = 262, cell_h = 262;
  const int rows = 8;
  cairo_surface_t* sheet =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, cols * cell_w, rows * cell_h);
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 0.15, 0.15, 0.15);
  cairo_paint(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 11);
  for (int breed = 1; breed <= kBreedCount; ++breed) {
    std::string error;
    auto image = DecodePcx(ReadFile(out_dir / (std::to_string(breed) + "PIC.PCX")), &error);
    const double x = ((breed - 1) % cols) * cell_w, y = ((breed - 1) / cols) * cell_h;
    if (image) DrawFramed(cr, breed, *image, x + 2, y + 2);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, x + 6, y + cell_h - 8);
    cairo_show_text(cr,
                    (std::to_string(breed) + " " + names[static_cast<std::size_t>(breed)]).c_str());
  }
  // The body-check dog at twice its size on the screen's blue, with the six pointer ends.
  std::string error;
  if (auto image = DecodePcx(ReadFile(out_dir / "6P.PCX"), &error)) {
    const double x = 0, y = 7 * cell_h;
    cairo_surface_t* s = ToSurface(*image);
    cairo_save(cr);
    cairo_translate(cr, x + 10, y + 10);
    cairo_scale(cr, 2, 2);
    SetShown(cr, image->palette[kBodyCheckField]);
    cairo_rectangle(cr, -5, -5, image->width + 10, image->height + 10);
    cairo_fill(cr);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    const std::pair<const char*, Point> ends[] = {{"1", {20, 9}},  {"2", {6, 14}},
                                                  {"3", {6, 20}},  {"4", {49, 81}},
                                                  {"5", {91, 29}}, {"6", {34, 12}}};
    cairo_set_font_size(cr, 6);
    for (const auto& [label, p] : ends) {
      cairo_set_source_rgb(cr, 1, 0.2, 0.2);
      cairo_set_line_width(cr, 0.5);
      cairo_new_path(cr);
      cairo_arc(cr, p.x + 0.5, p.y + 0.5, 1.6, 0, 6.2832);
      cairo_stroke(cr);
      cairo_move_to(cr, p.x + 2.5, p.y - 1.5);
      cairo_show_text(cr, label);
      cairo_new_path(cr);
    }
    cairo_restore(cr);
    cairo_surface_destroy(s);
    (void)body_anchors;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_font_size(cr, 11);
    cairo_move_to(cr, x + 6, y + cell_h - 8);
    cairo_show_text(cr, "6P.PCX (x2) with the six pointer ends");
  }
  cairo_destroy(cr);
  if (cairo_surface_write_to_png(sheet, file.string().c_str()) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(sheet);
    throw std::runtime_error(file.string() + ": cannot be written");
  }
  cairo_surface_destroy(sheet);
}

void WritePng(const IndexedImage& image, const fs::path& file, int zoom) {
  cairo_surface_t* s = ToSurface(image);
  cairo_surface_t* big =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width * zoom, image.height * zoom);
  cairo_t* cr = cairo_create(big);
  cairo_scale(cr, zoom, zoom);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_write_to_png(big, file.string().c_str());
  cairo_surface_destroy(big);
  cairo_surface_destroy(s);
}

}  // namespace

int main(int argc, char** argv) {
  fs::path art_dir, out_dir, sheet, names_file, png_dir;
  int only = 0;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) throw std::runtime_error(a + " needs a value");
      return argv[++i];
    };
    try {
      if (a == "--art")
        art_dir = next();
      else if (a == "--out")
        out_dir = next();
      else if (a == "--sheet")
        sheet = next();
      else if (a == "--names")
        names_file = next();
      else if (a == "--png")
        png_dir = next();
      else if (a == "--only")
        only = std::stoi(next());
      else
        throw std::runtime_error("unknown option " + a);
    } catch (const std::exception& e) {
      std::cerr << "picgen: " << e.what() << "\n";
      return 2;
    }
  }
  if (art_dir.empty() || out_dir.empty()) {
    std::cerr << "usage: picgen --art DIR --out DIR [--names BRNAMES.DAT] [--sheet FILE.png] "
                 "[--only N] [--png DIR]\n";
    return 2;
  }
  try {
    const auto start = std::chrono::steady_clock::now();
    fs::create_directories(out_dir);
    if (!png_dir.empty()) fs::create_directories(png_dir);
    auto art = BreedArt(art_dir);
    for (int breed = 1; breed <= kBreedCount; ++breed) {
      if (!only && !art.count(breed))
        throw std::runtime_error("no description of breed " + std::to_string(breed) + " in " +
                                 art_dir.string());
    }
    for (const auto& [breed, path] : art) {
      if (only && only != breed) continue;
      Picture p = MakeBreedPicture(breed, ArtDescription::Load(path.string()));
      WriteFile(out_dir / (std::to_string(breed) + "PIC.PCX"), EncodePcx(p.image));
      if (!png_dir.empty()) WritePng(p.image, png_dir / (std::to_string(breed) + ".png"), 2);
    }
    Picture body;
    if (!only || only == 6000) {
      body = MakeBodyCheckPicture(ArtDescription::Load((art_dir / kBodyCheckArt).string()));
      WriteFile(out_dir / "6P.PCX", EncodePcx(body.image));
      if (!png_dir.empty()) {
        WritePng(body.image, png_dir / "6P.png", 4);
        for (const auto& [name, at] : body.anchors)
          std::cout << name << " " << at.x << " " << at.y << "\n";
      }
    }
    if (!sheet.empty()) {
      ContactSheet(
          out_dir, sheet,
          names_file.empty() ? std::vector<std::string>(kBreedCount + 1) : BreedNames(names_file),
          body.anchors);
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    std::cout << "picgen: " << (only ? 1 : kBreedCount + 1) << " pictures in " << ms << " ms\n";
  } catch (const std::exception& e) {
    std::cerr << "picgen: " << e.what() << "\n";
    return 1;
  }
  cairo_debug_reset_static_data();
  return 0;
}
