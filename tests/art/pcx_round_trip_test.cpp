// SPDX-License-Identifier: GPL-3.0-or-later
// Every generated picture, shown by the program's own decoder, gives back exactly the picture
// the generator drew: the pixels in the display and the palette in the header.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "picgen/pcx.h"
#include "services/file_services.h"
#include "services/pcx.h"
#include "support/stubs.h"

namespace veldo::services {
namespace {

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PictureRoundTrip, TheProgramsDecoderShowsEveryGeneratedPictureExactly) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(VELDO_PICTURE_DIR)) {
    if (entry.path().extension() == ".PCX") files.push_back(entry.path());
  }
  ASSERT_EQ(files.size(), 50u) << "49 breed pictures and the body-check picture";
  for (const auto& path : files) {
    SCOPED_TRACE(path.filename().string());
    const std::vector<std::uint8_t> bytes = ReadFile(path);
    std::string error;
    const auto drawn = picgen::DecodePcx(bytes, &error);
    ASSERT_TRUE(drawn) << error;

    testing::MemoryDisk disk;
    disk.Put("P.PCX", std::string(bytes.begin(), bytes.end()));
    testing::IdleHost host;
    testing::NullPrinter printer;
    pc::Machine machine(host, disk, printer);
    machine.SelectMode(pc::ScreenMode::kVga640x480);
    services::FileServices files_services(machine);
    const auto read = ReadPcxHeader(files_services, "P.PCX");
    ASSERT_TRUE(read) << read.Error();
    const PcxHeader& header = *read;
    for (int i = 0; i < 16; ++i) {
      const auto& want = drawn->palette[static_cast<std::size_t>(i)];
      const auto& got = header.palette[static_cast<std::size_t>(i)];
      EXPECT_EQ(got[0], want.r) << "entry " << i;
      EXPECT_EQ(got[1], want.g) << "entry " << i;
      EXPECT_EQ(got[2], want.b) << "entry " << i;
    }
    // At x 70, where the breed page puts its pictures, so the bit-masked edge bytes count too.
    const pc::Result<> shown = ShowPcx(machine, "P.PCX", 70, 24);
    ASSERT_TRUE(shown) << shown.Error();
    int wrong = 0;
    for (int y = 0; y < drawn->height; ++y) {
      for (int x = 0; x < drawn->width; ++x) {
        if (machine.Display().Pixel(70 + x, 24 + y) != drawn->At(x, y)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(disk.OpenCount(), 0u);
  }
}

}  // namespace
}  // namespace veldo::services
