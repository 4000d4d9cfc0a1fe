#include "platform/headless/screen_image.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace chromaforger::platform {
namespace {

std::string BlankLine() { return std::string(kTextColumns, ' ') + "\n"; }

TEST(ScreenTextDump, ShowsTwentyFiveLinesOfFortyCharactersInUtf8) {
  Screen screen;
  screen.PlaceCursor(2, 1);
  screen.Print(
      "\x1b"
      "BG");
  screen.PlaceCursor(25, 38);
  screen.Print(
      "\xc4\xdb"
      "z");

  std::string expected;
  for (int row = 1; row <= kTextRows; ++row) {
    if (row == 2) {
      expected += "←BG" + std::string(kTextColumns - 3, ' ') + "\n";
    } else if (row == 25) {
      expected += std::string(kTextColumns - 3, ' ') + "─█z\n";
    } else {
      expected += BlankLine();
    }
  }
  EXPECT_EQ(ScreenTextDump(screen), expected);
}

TEST(ScreenTextDump, OfANewScreenIsAllSpaces) {
  std::string expected;
  for (int row = 1; row <= kTextRows; ++row) expected += BlankLine();
  EXPECT_EQ(ScreenTextDump(Screen{}), expected);
}

class ScreenPng : public ::testing::Test {
 protected:
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_ =
      std::filesystem::temp_directory_path() / ("screen_png_test_" + std::to_string(getpid()));
};

struct RgbImage {
  unsigned width = 0;
  unsigned height = 0;
  std::vector<std::uint8_t> rgb;
};

RgbImage ReadPng(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  RgbImage result;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return result;
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0) {
    result = {image.width, image.height, std::move(rgb)};
  }
  png_image_free(&image);
  return result;
}

std::vector<std::uint8_t> RgbAt(const RgbImage& image, int x, int y) {
  const auto at = image.rgb.begin() + (y * kScreenWidth + x) * 3;
  return {at, at + 3};
}

TEST_F(ScreenPng, RoundTripsTheColoursThePaletteRegistersShow) {
  Screen screen;
  screen.FillBox(0, 0, 319, 199, 1);
  screen.FillBox(319, 199, 319, 199, 15);
  screen.SetPaletteRegister(200, 0x01003F);
  screen.FillBox(10, 20, 10, 20, 200);
  std::filesystem::create_directories(folder_);
  const auto path = folder_ / "screen.png";

  ASSERT_TRUE(WriteScreenPng(screen, path));
  const RgbImage image = ReadPng(path);
  ASSERT_EQ(image.width, 320u);
  ASSERT_EQ(image.height, 200u);
  EXPECT_EQ(RgbAt(image, 0, 0), (std::vector<std::uint8_t>{0, 0, 170}));
  EXPECT_EQ(RgbAt(image, 319, 199), (std::vector<std::uint8_t>{255, 255, 255}));
  EXPECT_EQ(RgbAt(image, 10, 20), (std::vector<std::uint8_t>{255, 0, 4}));
  EXPECT_EQ(RgbAt(image, 11, 20), (std::vector<std::uint8_t>{0, 0, 170}));
}

TEST_F(ScreenPng, ReportsAnUnwritablePath) {
  EXPECT_FALSE(WriteScreenPng(Screen{}, folder_ / "missing folder" / "screen.png"));
}

}  // namespace
}  // namespace chromaforger::platform
