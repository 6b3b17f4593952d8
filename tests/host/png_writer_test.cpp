// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/picture/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace veldo::host {
namespace {

namespace fs = std::filesystem;

class PngWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("veldo_png_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
};

struct Decoded {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  std::vector<std::uint32_t> rgb;
};

// Reads a PNG back through libpng, as 8-bit RGB.
bool ReadPng(const fs::path& path, Decoded& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return false;
  out.width = image.width;
  out.height = image.height;
  out.rgb.clear();
  for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) {
    out.rgb.push_back((std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) |
                      bytes[i + 2]);
  }
  return true;
}

std::vector<unsigned char> FileBytes(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

TEST_F(PngWriterTest, PixelsSurviveTheRoundTrip) {
  // Not square, so swapped dimensions or a wrong row stride show; channels
  // differ in every pixel, so swapped red and blue show too.
  const int width = 5, height = 3;
  std::vector<std::uint32_t> rgb;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      rgb.push_back(
          static_cast<std::uint32_t>((x * 50) << 16 | (y * 100) << 8 | (255 - x - 7 * y)));
    }
  }
  rgb[0] = 0x000000;
  rgb[1] = 0xFFFFFF;
  rgb[2] = 0xFF123456;  // the top byte is not part of the colour
  const fs::path path = dir_ / "shot.png";

  const auto written = WritePng(path.string(), width, height, rgb);
  ASSERT_TRUE(written) << written.Error();

  Decoded back;
  ASSERT_TRUE(ReadPng(path, back));
  EXPECT_EQ(back.width, 5u);
  EXPECT_EQ(back.height, 3u);
  rgb[2] = 0x123456;
  EXPECT_EQ(back.rgb, rgb);

  // IHDR follows the signature: bit depth 8, colour type 2 (RGB).
  const auto bytes = FileBytes(path);
  ASSERT_GT(bytes.size(), 26u);
  EXPECT_EQ(bytes[24], 8);
  EXPECT_EQ(bytes[25], 2);
}

TEST_F(PngWriterTest, ScreenSizedImage) {
  const int width = 640, height = 480;
  std::vector<std::uint32_t> rgb(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < rgb.size(); ++i)
    rgb[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF;
  const fs::path path = dir_ / "screen.png";
  const auto written = WritePng(path.string(), width, height, rgb);
  ASSERT_TRUE(written) << written.Error();
  Decoded back;
  ASSERT_TRUE(ReadPng(path, back));
  EXPECT_EQ(back.rgb, rgb);
}

TEST_F(PngWriterTest, FailsCleanly) {
  const std::vector<std::uint32_t> two(2, 0x00FF00);
  struct Case {
    const char* what;
    std::string path;
    int width;
    int height;
    std::size_t pixels;
  };
  const Case cases[] = {
      {"missing directory", (dir_ / "no" / "such" / "dir.png").string(), 2, 1, 2},
      {"path is a directory", dir_.string(), 2, 1, 2},
      {"too few pixels", (dir_ / "short.png").string(), 3, 1, 2},
      {"too many pixels", (dir_ / "long.png").string(), 1, 1, 2},
      {"zero width", (dir_ / "empty.png").string(), 0, 1, 0},
      {"negative height", (dir_ / "negative.png").string(), 1, -2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::uint32_t> rgb(c.pixels, 0x00FF00);
    const auto written = WritePng(c.path, c.width, c.height, rgb);
    EXPECT_FALSE(written);
    EXPECT_NE(written.Error().find(c.path), std::string::npos) << written.Error();
    if (c.path != dir_.string()) {
      EXPECT_FALSE(fs::exists(c.path));
    }
  }
}

// Writes a noise image under a 4 KiB file size limit, as on a full disk, and
// exits 0 when the write failed, said so and left no truncated image behind.
[[noreturn]] void WriteUnderSizeLimit(const fs::path& path) {
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max = 4096;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  // Noise does not compress, so the file would be far above the limit.
  std::vector<std::uint32_t> rgb(256 * 256);
  std::uint32_t x = 12345;
  for (auto& p : rgb) p = (x = x * 1103515245u + 12345u) >> 8;
  const auto written = WritePng(path.string(), 256, 256, rgb);
  const bool ok = written.Ok();
  const bool reported = written.Error().find(path.string()) != std::string::npos;
  std::exit(!ok && reported && !fs::exists(path) ? 0 : 1);
}

// Runs in a child process so that the limit does not reach the other tests.
TEST_F(PngWriterTest, WriteFailureRemovesThePartialFile) {
  EXPECT_EXIT(WriteUnderSizeLimit(dir_ / "partial.png"), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace veldo::host
