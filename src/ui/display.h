// The palette colours on screen: each is drawn in an attribute of its own,
// whose palette register the program reloads after an edit.
#pragma once

#include <cstdint>

#include "palette/palette_table.h"
#include "platform/platform.h"

namespace chromaforger {

inline constexpr int kFirstPaletteAttribute = 191;

// The attribute in which palette colour (palette, color) is drawn: 191 to 254.
constexpr std::uint8_t PaletteAttribute(int palette, int color) {
  return static_cast<std::uint8_t>(kFirstPaletteAttribute + kColorsPerPalette * palette + color);
}

// A palette register value for a colour: each 0-31 channel becomes the 6-bit
// component twice as large (red in bits 0-7, green 8-15, blue 16-23).
constexpr std::uint32_t PaletteRegisterValue(std::int16_t red, std::int16_t green,
                                             std::int16_t blue) {
  return 65536u * static_cast<std::uint32_t>(2 * blue) +
         256u * static_cast<std::uint32_t>(2 * green) + static_cast<std::uint32_t>(2 * red);
}

// Loads the 64 palette registers 191-254 from the table, in ascending order.
void SyncPalette(platform::Platform& platform, const PaletteTable& table);

}  // namespace chromaforger
