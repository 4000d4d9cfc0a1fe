// The Game Boy Color's two-byte colour value, built from bit texts: blue in
// bits 14-10, green in 9-5, red in 4-0, low byte first.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "palette/palette_table.h"

namespace chromaforger {

// The weight of each character of an eight-character bit text, most significant first.
inline constexpr std::array<std::int16_t, 8> BitWeights = {128, 64, 32, 16, 8, 4, 2, 1};

// Two bytes, low byte first.
using ColorWord = std::string;

// The first character of `text` spelled as eight "0"/"1" characters.
std::string ByteToBits(std::string_view text);
// Up to eight "0"/"1" characters (padded in front with "0") as a one-character text.
std::string BitsToByte(std::string_view bits);
ColorWord EncodeColor(std::int16_t red, std::int16_t green, std::int16_t blue);

// The 16-bit colour value of a word's two bytes, low byte first.
std::uint16_t ColorWordValue(std::uint8_t low, std::uint8_t high);
// The channels of a colour value. Bit 15 holds no colour and is ignored.
ColorValues DecodeColor(std::uint16_t value);

}  // namespace chromaforger
