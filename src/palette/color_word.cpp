#include "palette/color_word.h"

#include <cassert>

namespace chromaforger {
namespace {

std::string ChannelBits(std::int16_t value) {
  return ByteToBits(std::string(1, static_cast<char>(value & 0xFF))).substr(3);
}

}  // namespace

std::string ByteToBits(std::string_view text) {
  assert(!text.empty());
  int value = static_cast<std::uint8_t>(text.front());
  std::string bits;
  for (std::int16_t weight : BitWeights) {
    if (weight <= value) {
      bits += '1';
      value -= weight;
    } else {
      bits += '0';
    }
  }
  return bits;
}

std::string BitsToByte(std::string_view bits) {
  std::string padded(bits.substr(0, 8));
  padded.insert(0, 8 - padded.size(), '0');
  int total = 0;
  for (int i = 7; i >= 0; --i) {
    if (padded[i] == '1') total += BitWeights[i];
  }
  return std::string(1, static_cast<char>(total));
}

ColorWord EncodeColor(std::int16_t red, std::int16_t green, std::int16_t blue) {
  const std::string word = "0" + ChannelBits(blue) + ChannelBits(green) + ChannelBits(red);
  return BitsToByte(std::string_view(word).substr(8)) +
         BitsToByte(std::string_view(word).substr(0, 8));
}

std::uint16_t ColorWordValue(std::uint8_t low, std::uint8_t high) {
  return static_cast<std::uint16_t>(high << 8 | low);
}

ColorValues DecodeColor(std::uint16_t value) {
  const auto channel = [value](int shift) {
    return static_cast<std::int16_t>((value >> shift) & kMaxChannelValue);
  };
  return {channel(0), channel(5), channel(10)};
}

}  // namespace chromaforger
