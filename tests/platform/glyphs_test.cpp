#include "platform/glyphs.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <array>
#include <bit>
#include <map>

#include "platform/cp437.h"

namespace chromaforger::platform {
namespace {

// The C library's own code page 437 table, as a second opinion.
char32_t IconvCp437ToUnicode(std::uint8_t code) {
  const iconv_t converter = iconv_open("UTF-32LE", "CP437");
  if (converter == reinterpret_cast<iconv_t>(-1)) return 0;
  char input = static_cast<char>(code);
  std::array<unsigned char, 4> output{};
  char* in = &input;
  char* out = reinterpret_cast<char*>(output.data());
  std::size_t in_left = 1;
  std::size_t out_left = output.size();
  const std::size_t converted = iconv(converter, &in, &in_left, &out, &out_left);
  iconv_close(converter);
  if (converted == static_cast<std::size_t>(-1)) return 0;
  return static_cast<char32_t>(output[0] | (output[1] << 8) | (output[2] << 16) |
                               (output[3] << 24));
}

TEST(Cp437ToUnicode, UpperHalfMatchesTheCLibrary) {
  for (int code = 0x80; code <= 0xFF; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    EXPECT_EQ(Cp437ToUnicode(byte), IconvCp437ToUnicode(byte)) << std::hex << code;
  }
}

TEST(Cp437ToUnicode, PrintableAsciiIsItselfAndControlCodesArePictures) {
  for (int code = 0x20; code <= 0x7E; ++code) {
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(code)), static_cast<char32_t>(code));
  }
  EXPECT_EQ(Cp437ToUnicode(0x00), U' ');
  EXPECT_EQ(Cp437ToUnicode(0x01), U'☺');
  EXPECT_EQ(Cp437ToUnicode(0x0A), U'◙');
  EXPECT_EQ(Cp437ToUnicode(0x1A), U'→');
  EXPECT_EQ(Cp437ToUnicode(0x1B), U'←');
  EXPECT_EQ(Cp437ToUnicode(0x1F), U'▼');
  EXPECT_EQ(Cp437ToUnicode(0x7F), U'⌂');
}

bool Lit(const Glyph& glyph, int column, int row) { return ((glyph[row] << column) & 0x80) != 0; }

TEST(Glyphs, CodeTwentySevenIsALeftArrow) {
  const Glyph& arrow = Cp437Glyphs()[27];
  // The shaft: the row with the most pixels, and the head's pixels all stand in its left half.
  const auto widest = std::max_element(arrow.begin(), arrow.end(), [](auto a, auto b) {
    return std::popcount(a) < std::popcount(b);
  });
  ASSERT_GE(std::popcount(*widest), 5);
  const int shaft_row = static_cast<int>(widest - arrow.begin());
  int shaft_left = 8;
  int shaft_right = -1;
  for (int column = 0; column < 8; ++column) {
    if (!Lit(arrow, column, shaft_row)) continue;
    shaft_left = std::min(shaft_left, column);
    shaft_right = std::max(shaft_right, column);
  }
  int head_pixels = 0;
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 8; ++column) {
      if (row == shaft_row || !Lit(arrow, column, row)) continue;
      ++head_pixels;
      EXPECT_LE(column, (shaft_left + shaft_right) / 2) << "row " << row;
    }
  }
  EXPECT_GE(head_pixels, 2);
}

TEST(Glyphs, OnlyTheBlanksAreEmpty) {
  const Glyph blank{};
  for (int code = 0; code < 256; ++code) {
    const bool is_blank_code = code == 0x00 || code == 0x20 || code == 0xFF;
    EXPECT_EQ(Cp437Glyphs()[code] == blank, is_blank_code) << "code " << code;
  }
}

TEST(Glyphs, PrintableAsciiCharactersAllLookDifferent) {
  std::map<Glyph, int> first_code;
  for (int code = 0x21; code <= 0x7E; ++code) {
    const auto [found, inserted] = first_code.emplace(Cp437Glyphs()[code], code);
    EXPECT_TRUE(inserted) << "codes " << found->second << " and " << code << " look alike";
  }
}

TEST(Glyphs, BlockShapesRunTopToBottomWithBitSevenLeftmost) {
  const struct {
    std::uint8_t code;
    Glyph shape;
  } cases[] = {
      {0xDB, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {0xDC, {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
      {0xDD, {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0}},
      {0xDE, {0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F}},
      {0xDF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}},
  };
  for (const auto& [code, shape] : cases) EXPECT_EQ(Cp437Glyphs()[code], shape) << int{code};
}

}  // namespace
}  // namespace chromaforger::platform
