// The demo game as built, before any patch, and the harness's PNG output.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <set>

#include "emulator/gb_harness.h"
#include "support/file_bytes.h"
#include "support/png_reader.h"
#include "support/rom_fixtures.h"

namespace chromaforger {
namespace {

struct DemoBuild {
  const char* name;
  const char* path;
  std::size_t size;
  std::uint8_t cart_type;
  std::uint8_t rom_size_code;
};

const DemoBuild kBuilds[] = {
    {"RomOnly", CHROMAFORGER_DEMO_ROM, 0x8000, 0x00, 0x00},
    {"Mbc5", CHROMAFORGER_DEMO_MBC5, 0x100000, 0x19, 0x05},
};

// The logo a Game Boy's boot ROM compares with 0x0104-0x0133 before it starts a
// cartridge, from the hardware's public documentation.
constexpr std::uint8_t kBootLogo[48] = {
    0xCE, 0xED, 0x66, 0x66, 0xCC, 0x0D, 0x00, 0x0B, 0x03, 0x73, 0x00, 0x83, 0x00, 0x0C, 0x00, 0x0D,
    0x00, 0x08, 0x11, 0x1F, 0x88, 0x89, 0x00, 0x0E, 0xDC, 0xCC, 0x6E, 0xE6, 0xDD, 0xDD, 0xD9, 0x99,
    0xBB, 0xBB, 0x67, 0x63, 0x6E, 0x0E, 0xEC, 0xCC, 0xDD, 0xDC, 0x99, 0x9F, 0xBB, 0xB9, 0x33, 0x3E};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const DemoBuild& param, std::ostream* out) { *out << param.name; }

class DemoBuildTest : public ::testing::TestWithParam<DemoBuild> {};

TEST_P(DemoBuildTest, HeaderIsValidAndThePatchAreaFree) {
  const test_support::Bytes rom = test_support::ReadFileBytes(GetParam().path);
  ASSERT_EQ(rom.size(), GetParam().size);
  EXPECT_EQ(rom[0x0100], 0x00);  // nop; jp start
  EXPECT_EQ(rom[0x0101], 0xC3);
  EXPECT_TRUE(std::equal(std::begin(kBootLogo), std::end(kBootLogo), rom.begin() + 0x0104))
      << "a Game Boy refuses a cartridge without its logo";
  EXPECT_EQ(rom[0x0143], 0x00);
  EXPECT_EQ(rom[0x0147], GetParam().cart_type);
  EXPECT_EQ(rom[0x0148], GetParam().rom_size_code);
  EXPECT_EQ(rom[0x014D], test_support::HeaderChecksumOf(rom));
  EXPECT_EQ(rom[0x014E] << 8 | rom[0x014F], test_support::GlobalChecksumOf(rom));
  EXPECT_TRUE(std::all_of(rom.begin() + 0x7F00, rom.begin() + 0x7FCC,
                          [](std::uint8_t b) { return b == 0; }));
}

TEST_P(DemoBuildTest, RunsAsADmgGameShowingFourShadesAndThreeSprites) {
  GbHarness gb(GetParam().path);
  gb.RunFrames(5);
  EXPECT_FALSE(gb.ColorMode());
  std::set<std::uint32_t> bands;
  for (int band = 0; band < 4; ++band) {
    bands.insert(gb.Frame().At(40 * band + 20, 136));
  }
  EXPECT_EQ(bands.size(), 4u) << "four distinct shades";
  for (int shade = 1; shade < 4; ++shade) {
    EXPECT_EQ(gb.Frame().At(20, 36 * shade), gb.Frame().At(40 * shade + 20, 136))
        << "sprite in shade " << shade;
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, DemoBuildTest, ::testing::ValuesIn(kBuilds),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(GbPngTest, WritesTheFramePixelForPixel) {
  GbHarness gb(CHROMAFORGER_DEMO_ROM);
  gb.RunFrames(5);
  const auto path =
      std::filesystem::temp_directory_path() / ("cf-gb-frame-" + std::to_string(getpid()) + ".png");
  WritePng(gb.Frame(), path);

  const test_support::RgbImage image = test_support::ReadPng(path);
  std::filesystem::remove(path);
  ASSERT_EQ(image.width, GbFrame::kWidth);
  ASSERT_EQ(image.height, GbFrame::kHeight);
  for (int y = 0; y < GbFrame::kHeight; ++y) {
    for (int x = 0; x < GbFrame::kWidth; ++x) {
      // The frame holds 0x00BBGGRR, the PNG reads back as 0xRRGGBB.
      const std::uint32_t pixel = gb.Frame().At(x, y);
      const std::uint32_t rgb = (pixel & 0xFF) << 16 | (pixel & 0xFF00) | (pixel >> 16 & 0xFF);
      ASSERT_EQ(image.At(x, y), rgb) << "pixel " << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace chromaforger
