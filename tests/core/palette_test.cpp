/*
 * Checks how a colour becomes two bytes, how bytes and text of bits convert into each other, and
 * how the palette table is filled and changed. The encoding is compared with literal bytes for a
 * few colours and then with plain arithmetic for all 32768. The table tests set the defaults first
 * and read back every channel, so a stray write anywhere shows.
 */
#include <gtest/gtest.h>

#include "palette/color_word.h"
#include "palette/palette_table.h"

namespace chromaforger {
namespace {

// Levels are 0 to 31. For 10, 20, 30 the word is 30 * 1024 + 20 * 32 + 10 = 0x7A8A, so low is 0x8A
// and high is 0x7A.
struct EncodingCase {
  std::int16_t red, green, blue;
  std::uint8_t low, high;
};

class EncodeColorTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(EncodeColorTest, GivesTheLowByteThenTheHighByte) {
  const EncodingCase& c = GetParam();
  const ColorWord word = EncodeColor(c.red, c.green, c.blue);
  ASSERT_EQ(word.size(), 2u);
  EXPECT_EQ(static_cast<std::uint8_t>(word[0]), c.low);
  EXPECT_EQ(static_cast<std::uint8_t>(word[1]), c.high);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EncodeColorTest,
    ::testing::Values(EncodingCase{31, 0, 0, 0x1F, 0x00}, EncodingCase{0, 31, 0, 0xE0, 0x03},
                      EncodingCase{0, 0, 31, 0x00, 0x7C}, EncodingCase{31, 31, 31, 0xFF, 0x7F},
                      EncodingCase{0, 0, 0, 0x00, 0x00}, EncodingCase{15, 15, 15, 0xEF, 0x3D},
                      EncodingCase{23, 23, 23, 0xF7, 0x5E}, EncodingCase{10, 20, 30, 0x8A, 0x7A}));

TEST(EncodeColorTest, MatchesTheShiftedSumForEveryColour) {
  for (std::int16_t red = 0; red <= 31; ++red) {
    for (std::int16_t green = 0; green <= 31; ++green) {
      for (std::int16_t blue = 0; blue <= 31; ++blue) {
        const ColorWord word = EncodeColor(red, green, blue);
        // Without the casts a signed byte such as 0xE0 would be extended with ones and spoil the
        // upper bits.
        const int value = static_cast<std::uint8_t>(word[0]) | static_cast<std::uint8_t>(word[1])
                                                                   << 8;
        ASSERT_EQ(value, (blue << 10) + (green << 5) + red) << red << "," << green << "," << blue;
      }
    }
  }
}

TEST(BitTextTest, ByteToBitsSpellsTheFirstCharacter) {
  EXPECT_EQ(ByteToBits(std::string(1, '\x05')), "00000101");
  EXPECT_EQ(ByteToBits(std::string(1, '\xFF')), "11111111");
  // The length is given because a plain "\0" literal would convert to an empty string.
  EXPECT_EQ(ByteToBits(std::string(1, '\0')), "00000000");
  EXPECT_EQ(ByteToBits("\x05\xFF"), "00000101");
}

TEST(BitTextTest, BitsToBytePadsCutsAndIgnoresOtherCharacters) {
  EXPECT_EQ(BitsToByte("101"), std::string(1, '\x05'));
  // The first eight digits are kept; keeping the last eight would give 0xFE.
  EXPECT_EQ(BitsToByte("111111110"), std::string(1, '\xFF'));
  // The x counts as a 0 in its place: dropping it would leave "11", which is 3.
  EXPECT_EQ(BitsToByte("1x1"), std::string(1, '\x05'));
  EXPECT_EQ(BitsToByte(""), std::string(1, '\0'));
}

TEST(PaletteTableTest, DefaultsAreTheSameGreyRampInEveryPalette) {
  PaletteTable table;
  SetPaletteDefaults(table);
  for (int palette = 0; palette < kPaletteCount; ++palette) {
    for (int channel = 0; channel < kChannelCount; ++channel) {
      EXPECT_EQ(table.Get(palette, 0, channel), 0);
      EXPECT_EQ(table.Get(palette, 1, channel), 15);
      EXPECT_EQ(table.Get(palette, 2, channel), 23);
      EXPECT_EQ(table.Get(palette, 3, channel), 31);
    }
  }
}

TEST(PaletteTableTest, WritingOneColourChangesOnlyItsChannels) {
  PaletteTable table;
  SetPaletteDefaults(table);
  table.Set(9, 2, kGreen, 4);
  for (int palette = 0; palette < kPaletteCount; ++palette) {
    for (int color = 0; color < kColorsPerPalette; ++color) {
      for (int channel = 0; channel < kChannelCount; ++channel) {
        // Red and blue of the same colour must keep their 23, so the channel is part of the
        // condition.
        const bool edited = palette == 9 && color == 2 && channel == kGreen;
        EXPECT_EQ(table.Get(palette, color, channel), edited ? 4
                                                             : (color == 0   ? 0
                                                                : color == 1 ? 15
                                                                : color == 2 ? 23
                                                                             : 31));
      }
    }
  }
}

}  // namespace
}  // namespace chromaforger
