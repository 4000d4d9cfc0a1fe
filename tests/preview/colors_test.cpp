// Colour words as screen colours: the direct view and the view corrected for the
// Color's LCD.
#include <gtest/gtest.h>

#include "preview/lcd_colors.h"
#include "preview/preview_fixture.h"

namespace chromaforger {
namespace {

struct ColorCase {
  Rgb word;  // the colour word's channels
  std::uint32_t direct;
  std::uint32_t corrected;
};

// Corrected values worked out by hand from the published mix: R = 26r + 4g + 2b,
// G = 24g + 8b, B = 6r + 4g + 22b, capped at 960, then shifted right by 2.
const ColorCase kColors[] = {
    {{0, 0, 0}, 0x000000, 0x000000},    {{31, 31, 31}, 0xFFFFFF, 0xF0F0F0},  // each mix 992, capped
    {{31, 0, 0}, 0xFF0000, 0xC9002E},                                        // 806, 0, 186
    {{0, 31, 0}, 0x00FF00, 0x1FBA1F},                                        // 124, 744, 124
    {{0, 0, 31}, 0x0000FF, 0x0F3EAA},                                        // 62, 248, 682
    {{15, 15, 15}, 0x7B7B7B, 0x787878},                                      // 480 each
    {{1, 2, 3}, 0x081018, 0x0A1214},                                         // 40, 72, 80
};

class ColorsTest : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ColorsTest, DirectWidensEachChannelAndCorrectedMixesThem) {
  const std::uint16_t word = WordOf(GetParam().word);
  EXPECT_EQ(DirectRgb(word), GetParam().direct) << std::hex;
  EXPECT_EQ(CorrectedRgb(word), GetParam().corrected) << std::hex;
}

INSTANTIATE_TEST_SUITE_P(Table, ColorsTest, ::testing::ValuesIn(kColors));

TEST(ColorsTest, DirectKeepsEveryWordApartAndBitZeroOfTheWordIgnored) {
  for (int word = 0; word < 0x8000; ++word) {
    ASSERT_EQ(WordOfPixel(DirectRgb(static_cast<std::uint16_t>(word))), word);
  }
  EXPECT_EQ(DirectRgb(0xFFFF), DirectRgb(0x7FFF)) << "bit 15 is not a colour bit";
}

TEST(ColorViewTest, CorrectedChangesTheColoursButNotPaletteMemory) {
  const PaletteTable table = DistinctTable();
  GamePreview preview;
  Start(preview, BuiltDemo(), table);
  RunFrames(preview, 4);
  const PreviewFrame direct = preview.Frame();
  const PaletteMemory memory = preview.Palettes();

  preview.SetColorView(ColorView::kCorrected);
  EXPECT_EQ(preview.View(), ColorView::kCorrected);
  EXPECT_FALSE(SamePicture(preview.Frame(), direct));
  for (std::size_t i = 0; i < direct.pixels.size(); ++i) {
    ASSERT_EQ(preview.Frame().pixels[i], CorrectedRgb(WordOfPixel(direct.pixels[i])))
        << "pixel " << i;
  }
  preview.RunFrame();
  EXPECT_EQ(preview.Frame().At(20, 136), CorrectedRgb(WordOf({0, 0, 31})))
      << "BG 0 colour 0 of the table, corrected";
  EXPECT_EQ(preview.Palettes(), memory);

  preview.SetColorView(ColorView::kDirect);
  EXPECT_TRUE(SamePicture(preview.Frame(), direct));
}

}  // namespace
}  // namespace chromaforger
