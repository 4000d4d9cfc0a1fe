#include "preview/lcd_colors.h"

#include <algorithm>

namespace chromaforger {
namespace {

struct Channels {
  std::uint32_t red;
  std::uint32_t green;
  std::uint32_t blue;
};

Channels ChannelsOf(std::uint16_t word) {
  return {word & 0x1Fu, (word >> 5) & 0x1Fu, (word >> 10) & 0x1Fu};
}

std::uint32_t Packed(Channels rgb) { return rgb.red << 16 | rgb.green << 8 | rgb.blue; }

std::uint32_t Widened(std::uint32_t five_bits) { return five_bits << 3 | five_bits >> 2; }

// A 10-bit mix capped at 960, as 8 bits.
std::uint32_t Capped(std::uint32_t mix) { return std::min<std::uint32_t>(mix, 960) >> 2; }

}  // namespace

std::uint32_t DirectRgb(std::uint16_t word) {
  const Channels c = ChannelsOf(word);
  return Packed({Widened(c.red), Widened(c.green), Widened(c.blue)});
}

std::uint32_t CorrectedRgb(std::uint16_t word) {
  const Channels c = ChannelsOf(word);
  return Packed({Capped(26 * c.red + 4 * c.green + 2 * c.blue), Capped(24 * c.green + 8 * c.blue),
                 Capped(6 * c.red + 4 * c.green + 22 * c.blue)});
}

}  // namespace chromaforger
