// SPDX-License-Identifier: GPL-3.0-or-later
// The generated pictures: PCX coding, the page's palette roles, the frame geometry of the breed
// page, and the body-check dog under the six pointer ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "picgen/art.h"
#include "picgen/colour.h"
#include "picgen/page_style.h"
#include "picgen/pcx.h"
#include "picgen/picgen.h"

namespace veldo::picgen {
namespace {

std::vector<std::uint8_t> ReadBytes(const std::string& name) {
  std::ifstream in(std::filesystem::path(VELDO_PICTURE_DIR) / name, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

IndexedImage Picture(const std::string& name) {
  std::string error;
  auto image = DecodePcx(ReadBytes(name), &error);
  if (!image) ADD_FAILURE() << name << ": " << error;
  return image.value_or(IndexedImage{});
}

std::string BreedFile(int breed) {
  return std::to_string(breed) + "PIC.PCX";
}

TEST(PcxWriter, RoundTripsOddWidthsRunsAndHighBytes) {
  // Widths off whole bytes, long runs (past 63 bytes), and lone bytes of 192 or more.
  for (int width : {1, 13, 37, 600}) {
    IndexedImage image;
    image.width = width;
    image.height = 4;
    for (int i = 0; i < 16; ++i)
      image.palette[static_cast<std::size_t>(i)] = Rgb{static_cast<std::uint8_t>(i * 16), 8, 252};
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < width; ++x) {
        const int v = y == 0 ? 15 : y == 1 ? (x * 7 + x / 3) % 16 : y == 2 ? 0 : (x % 2 ? 12 : 3);
        image.pixels.push_back(static_cast<std::uint8_t>(v));
      }
    }
    const std::vector<std::uint8_t> file = EncodePcx(image);
    ASSERT_GE(file.size(), 128u);
    EXPECT_EQ(file[0], 10);
    EXPECT_EQ(file[1], 5);
    EXPECT_EQ(file[2], 1);
    EXPECT_EQ(file[3], 1);
    EXPECT_EQ(file[65], 4);
    const int bpl = file[66] | (file[67] << 8);
    EXPECT_EQ(bpl % 2, 0);
    EXPECT_GE(bpl * 8, width);
    std::string error;
    auto back = DecodePcx(file, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width, width);
    EXPECT_EQ(back->height, 4);
    EXPECT_EQ(back->pixels, image.pixels) << "width " << width;
    EXPECT_EQ(back->palette, image.palette);
  }
}

TEST(PcxWriter, RefusesPaletteComponentsTheDisplayCannotShow) {
  IndexedImage image;
  image.width = image.height = 1;
  image.pixels = {0};
  image.palette[3] = Rgb{255, 0, 0};
  EXPECT_THROW(EncodePcx(image), std::invalid_argument);
  image.palette[3] = Rgb{254, 0, 0};
  EXPECT_THROW(EncodePcx(image), std::invalid_argument);
}

TEST(PcxDecoder, RunsMayCrossPlaneAndLineEnds) {
  // 16 pixels wide (2 bytes a plane line), 2 lines: one run of 16 bytes of FFh covers all planes
  // of both lines; every pixel is 15.
  std::vector<std::uint8_t> file(128, 0);
  file[0] = 10, file[1] = 5, file[2] = 1, file[3] = 1, file[8] = 15, file[10] = 1, file[65] = 4,
  file[66] = 2;
  file.push_back(0xC0 | 16);
  file.push_back(0xFF);
  std::string error;
  auto image = DecodePcx(file, &error);
  ASSERT_TRUE(image) << error;
  EXPECT_EQ(image->pixels, std::vector<std::uint8_t>(32, 15));
  file.pop_back();
  EXPECT_FALSE(DecodePcx(file, &error));
  file[0] = 5;
  EXPECT_FALSE(DecodePcx(file, &error));
}

TEST(Pictures, EveryFileDecodesAndEncodesBackToTheSameBytes) {
  std::vector<std::string> names{"6P.PCX"};
  for (int breed = 1; breed <= kBreedCount; ++breed) names.push_back(BreedFile(breed));
  for (const std::string& name : names) {
    const std::vector<std::uint8_t> file = ReadBytes(name);
    std::string error;
    auto image = DecodePcx(file, &error);
    ASSERT_TRUE(image) << name << ": " << error;
    EXPECT_EQ(EncodePcx(*image), file) << name;
    EXPECT_EQ(file[1], 5) << name;
    for (const Rgb& c : image->palette) {
      for (std::uint8_t v : {c.r, c.g, c.b}) EXPECT_TRUE(v % 4 == 0 && v <= 252) << name;
    }
  }
}

TEST(Pictures, ValuesAndLabelsReadOnEveryBreedsBackground) {
  for (int breed = 1; breed <= kBreedCount; ++breed) {
    const IndexedImage image = Picture(BreedFile(breed));
    const BreedPageStyle& style = PageStyle(breed);
    const Rgb background = image.palette[static_cast<std::size_t>(style.background)];
    bool background_forced = false;
    const Rgb forced = ForcedColour(breed, style.background, &background_forced);
    EXPECT_GE(ContrastRatio(image.palette[0], background), 4.5) << "breed " << breed;
    if (background_forced) {
      // The page turns this breed's Background entry grey after loading the palette: white
      // cannot reach 4.5 on it; the picture holds that grey and white as light as it goes.
      EXPECT_EQ(background, forced) << "breed " << breed;
      EXPECT_EQ(image.palette[15], (Rgb{252, 252, 252})) << "breed " << breed;
    } else {
      EXPECT_GE(ContrastRatio(image.palette[15], background), 4.5) << "breed " << breed;
    }
    // The bar and a coloured frame stand out from the background; forced entries hold the
    // colour the page forces.
    EXPECT_GT(ContrastRatio(image.palette[static_cast<std::size_t>(style.bar)], background), 1.2)
        << "breed " << breed;
    if (style.frame != 0) {
      EXPECT_GT(ContrastRatio(image.palette[static_cast<std::size_t>(style.frame)], background),
                1.5)
          << "breed " << breed;
    }
    for (int entry = 1; entry < 15; ++entry) {
      bool is_forced = false;
      Rgb colour = ForcedColour(breed, entry, &is_forced);
      if (is_forced) {
        EXPECT_EQ(image.palette[static_cast<std::size_t>(entry)], colour)
            << "breed " << breed << " entry " << entry;
      }
    }
  }
}

TEST(Pictures, BreedFramesStayClearOfTheLabels) {
  for (int breed = 1; breed <= kBreedCount; ++breed) {
    const IndexedImage image = Picture(BreedFile(breed));
    const Box outer = FrameOuter(breed, image.width, image.height);
    EXPECT_GE(outer.x0, 0) << "breed " << breed;
    EXPECT_GE(outer.y0, 0) << "breed " << breed;
    EXPECT_LT(outer.x1, kLabelColumnX) << "breed " << breed;
    EXPECT_LT(outer.x1, kTitlePanelX) << "breed " << breed;
    EXPECT_LT(outer.y1, kLowerLabelY) << "breed " << breed;
  }
}

TEST(Pictures, BodyCheckDogLiesUnderTheSixPointerEnds) {
  const IndexedImage image = Picture("6P.PCX");
  EXPECT_LE(image.width, 120);
  EXPECT_LE(image.height, 110);
  EXPECT_EQ(image.palette, BodyCheckPalette());
  // The rectangle disappears into the screen's blue: its border is the field colour.
  for (int x = 0; x < image.width; ++x) {
    EXPECT_EQ(image.At(x, image.height - 1), kBodyCheckField) << "bottom, x " << x;
  }
  for (int y = 0; y < image.height; ++y)
    EXPECT_EQ(image.At(image.width - 1, y), kBodyCheckField) << "right, y " << y;
  // Picture-relative end points of the pointers: eyes, nose, mouth, legs, body, ears.
  const struct {
    const char* part;
    int x, y;
  } ends[] = {{"eyes", 20, 9},  {"nose", 6, 14},  {"mouth", 6, 20},
              {"legs", 49, 81}, {"body", 91, 29}, {"ears", 34, 12}};
  for (const auto& e : ends) {
    EXPECT_NE(image.At(e.x, e.y), kBodyCheckField) << e.part;
  }
}

TEST(ArtDescription, ErrorsNameTheFileAndLine) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"body.length\n", "t.art:1: \"body.length\" has no value"},
      {"# a comment\nbody.length 100\nbody.length 90\n", "t.art:3: \"body.length\" given twice"},
      {"coat.colour #12345\n", "t.art:1: \"coat.colour\" has no value"},
  };
  for (const auto& c : cases) {
    try {
      ArtDescription::Parse(c.text, "t.art");
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  ArtDescription desc =
      ArtDescription::Parse("coat.colour #a0b0c0  # light\nbody.length x1\n", "t.art");
  EXPECT_EQ(desc.Colour("coat.colour", Rgb{}), (Rgb{0xa0, 0xb0, 0xc0}));
  EXPECT_THROW(desc.Number("body.length", 0), std::runtime_error);
}

}  // namespace
}  // namespace veldo::picgen
