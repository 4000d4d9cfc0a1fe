#include "frontends/headless/screen_image.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/png_reader.h"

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

TEST_F(ScreenPng, RoundTripsTheColoursThePaletteRegistersShow) {
  Screen screen;
  screen.FillBox(0, 0, 319, 199, 1);
  screen.FillBox(319, 199, 319, 199, 15);
  screen.SetPaletteRegister(200, 0x01003F);
  screen.FillBox(10, 20, 10, 20, 200);
  std::filesystem::create_directories(folder_);
  const auto path = folder_ / "screen.png";

  ASSERT_TRUE(WriteScreenPng(screen, path));
  const test_support::RgbImage image = test_support::ReadPng(path);
  ASSERT_EQ(image.width, 320);
  ASSERT_EQ(image.height, 200);
  EXPECT_EQ(image.At(0, 0), 0x0000AAu);
  EXPECT_EQ(image.At(319, 199), 0xFFFFFFu);
  EXPECT_EQ(image.At(10, 20), 0xFF0004u);
  EXPECT_EQ(image.At(11, 20), 0x0000AAu);
}

TEST_F(ScreenPng, ReportsAnUnwritablePath) {
  EXPECT_FALSE(WriteScreenPng(Screen{}, folder_ / "missing folder" / "screen.png"));
}

}  // namespace
}  // namespace chromaforger::platform
