// The editor's picture, pixel for pixel, as the driver writes it.
#include <gtest/gtest.h>

#include <array>

#include "platform/glyphs.h"
#include "platform/screen.h"
#include "support/driver_run.h"
#include "support/rom_fixtures.h"

namespace chromaforger {
namespace {

using Attributes = std::array<int, 320 * 200>;

// The grids worked out from their layout: yellow frames and lines, each cell's
// inside in attribute 191 + 4 * palette + colour.
void PaintGrids(Attributes& screen) {
  for (int y = 0; y <= 80; ++y) {
    for (int left : {0, 44}) {
      for (int dx = 0; dx <= 40; ++dx) {
        const int palette = y / 10 + (left == 0 ? 0 : 8);
        screen[y * 320 + left + dx] =
            (dx % 10 == 0 || y % 10 == 0) ? 14 : 191 + 4 * palette + dx / 10;
      }
    }
  }
}

void PaintText(Attributes& screen, int row, int column, const std::string& text, int color) {
  const auto& glyphs = platform::Cp437Glyphs();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto& glyph = glyphs[static_cast<std::uint8_t>(text[i])];
    const int left = (column - 1 + static_cast<int>(i)) * 8;
    const int top = (row - 1) * 8;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x)
        screen[(top + y) * 320 + left + x] = (glyph[y] >> (7 - x)) & 1 ? color : 0;
    }
  }
}

std::uint32_t Rgb(int attribute) {
  const auto standard = platform::StandardVgaPalette();
  platform::Rgb6 color = standard[attribute];
  if (attribute >= 191 && attribute <= 254) {
    const std::uint8_t ramp[] = {0, 30, 46, 62};
    const std::uint8_t v = ramp[(attribute - 191) % 4];
    color = {v, v, v};
  }
  return static_cast<std::uint32_t>(platform::WidenComponent(color.red) << 16 |
                                    platform::WidenComponent(color.green) << 8 |
                                    platform::WidenComponent(color.blue));
}

TEST(EditorPictureTest, TheDriversPictureIsTheEditorPixelForPixel) {
  test_support::DriverFolder folder;
  folder.Write("opcode.dat", {});
  ASSERT_EQ(folder.Run("").exit_code, 0);
  const test_support::RgbImage image = folder.Picture();
  ASSERT_EQ(image.width, 320);
  ASSERT_EQ(image.height, 200);

  Attributes expected{};
  PaintGrids(expected);
  PaintText(expected, 1, 12, "\x1b Effective Palettes", 15);
  const char* note[] = {"*Only the first palettes", "(BG-0 and SPR-0) will",
                        "show in the game. The",    "other palettes are only",
                        "here in hopes that they",  "will be usable in a",
                        "future version."};
  for (int i = 0; i < 7; ++i) PaintText(expected, 3 + i, i == 0 ? 14 : 15, note[i], 14);
  PaintText(expected, 12, 1, " BG  Sprites  ", 15);
  PaintText(expected, 17, 1, "Click a color to edit it            ", 7);
  PaintText(expected, 23, 1, "<P> Patch ROM   <Esc> Exit Chromaforger", 9);

  int wrong = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (image.At(x, y) != Rgb(expected[y * 320 + x]) && ++wrong <= 5) {
        ADD_FAILURE() << "pixel " << x << "," << y << " expected attribute "
                      << expected[y * 320 + x];
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(EditorPictureTest, EveryCellShowsTheColourEnteredForItsPaletteColour) {
  // A colour of its own for each of the 64 palette colours, entered through the
  // editor: a cell drawn in another colour's attribute shows the wrong one.
  const auto red = [](int palette) { return palette; };
  const auto green = [](int color) { return 8 * color + 3; };
  const auto blue = [](int palette) { return 31 - palette; };
  std::string script;
  for (int palette = 0; palette < 16; ++palette) {
    for (int color = 0; color < 4; ++color) {
      script +=
          test_support::EditColorScript(palette, color, red(palette), green(color), blue(palette));
    }
  }
  test_support::DriverFolder folder;
  folder.Write("opcode.dat", {});
  ASSERT_EQ(folder.Run(script + "point 0 150\n").exit_code, 0);
  const test_support::RgbImage image = folder.Picture();
  const auto widened = [](int value) {
    return static_cast<std::uint32_t>(
        platform::WidenComponent(static_cast<std::uint8_t>(2 * value)));
  };
  for (int palette = 0; palette < 16; ++palette) {
    for (int color = 0; color < 4; ++color) {
      const std::uint32_t expected =
          widened(red(palette)) << 16 | widened(green(color)) << 8 | widened(blue(palette));
      const int left = (palette < 8 ? 0 : 44) + 10 * color;
      const int top = 10 * (palette % 8);
      for (int y = top + 1; y <= top + 9; ++y) {
        for (int x = left + 1; x <= left + 9; ++x) {
          ASSERT_EQ(image.At(x, y), expected) << "palette " << palette << " colour " << color;
        }
      }
      ASSERT_EQ(image.At(left, top), Rgb(14));  // the grid line stays yellow
    }
  }
}

}  // namespace
}  // namespace chromaforger
