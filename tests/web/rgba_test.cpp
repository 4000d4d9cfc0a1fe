// The pictures the backend hands to the canvas.
#include "frontends/web/rgba.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/pointer_arrow.h"
#include "platform/screen.h"

namespace chromaforger::platform {
namespace {

std::array<std::uint8_t, 4> PixelAt(const std::vector<std::uint8_t>& rgba, int width, int x,
                                    int y) {
  const auto at = static_cast<std::size_t>(y * width + x) * 4;
  return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

TEST(ScreenToRgbaTest, GivesEachPixelItsRegistersColourWidenedAndOpaque) {
  Screen screen;
  screen.Reset();
  screen.SetPaletteRegister(200, 0x00102A3F);  // red 63, green 42, blue 16
  screen.FillBox(10, 20, 11, 20, 200);
  std::vector<std::uint8_t> rgba;
  ScreenToRgba(screen, rgba);
  ASSERT_EQ(rgba.size(), static_cast<std::size_t>(kScreenWidth * kScreenHeight * 4));
  EXPECT_EQ(PixelAt(rgba, kScreenWidth, 10, 20), (std::array<std::uint8_t, 4>{255, 170, 65, 255}));
  EXPECT_EQ(PixelAt(rgba, kScreenWidth, 11, 20), PixelAt(rgba, kScreenWidth, 10, 20));
  EXPECT_EQ(PixelAt(rgba, kScreenWidth, 12, 20), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
  EXPECT_EQ(PixelAt(rgba, kScreenWidth, 319, 199), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
}

TEST(ArrowRgbaTest, IsTheArrowInWhiteAndBlackOnClearAtEveryScreenPixelsSize) {
  const ArrowImage arrow = MakeArrowImage(2, 3);
  const std::vector<std::uint8_t> rgba = ArrowRgba(arrow);
  ASSERT_EQ(rgba.size(), static_cast<std::size_t>(arrow.width * arrow.height * 4));
  int opaque = 0;
  for (int y = 0; y < arrow.height; ++y) {
    for (int x = 0; x < arrow.width; ++x) {
      const auto pixel = PixelAt(rgba, arrow.width, x, y);
      const bool drawn = y < 48 && x < 32 && ArrowOpaque(x / 2, y / 3);
      ASSERT_EQ(pixel[3], drawn ? 255 : 0) << x << "," << y;
      if (!drawn) continue;
      ++opaque;
      const std::uint8_t shade = ArrowWhite(x / 2, y / 3) ? 255 : 0;
      ASSERT_EQ(pixel, (std::array<std::uint8_t, 4>{shade, shade, shade, 255})) << x << "," << y;
    }
  }
  EXPECT_GT(opaque, 0);
  EXPECT_EQ(PixelAt(rgba, arrow.width, 0, 0), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
  EXPECT_EQ(PixelAt(rgba, arrow.width, 2, 3), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
}

}  // namespace
}  // namespace chromaforger::platform
