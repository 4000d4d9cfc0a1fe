// JASC palettes (Paint Shop Pro's .pal): "JASC-PAL", "0100", the colour count,
// then that many lines of red, green and blue 0-255.
#pragma once

#include <string>
#include <string_view>

#include "palette/palette_colors.h"

namespace chromaforger {

inline constexpr std::string_view kJascHeader = "JASC-PAL";

PaletteFileReading ReadJascPalette(std::string_view text, std::string_view file_name);
std::string WriteJascPalette(const PaletteTable& table);

}  // namespace chromaforger
