// GIMP palettes (.gpl): "GIMP Palette", optional Name: and Columns: lines, "#"
// comments, then one colour a line: red, green and blue 0-255 and a name.
#pragma once

#include <string>
#include <string_view>

#include "palette/palette_colors.h"

namespace chromaforger {

inline constexpr std::string_view kGimpHeader = "GIMP Palette";

PaletteFileReading ReadGimpPalette(std::string_view text, std::string_view file_name);
std::string WriteGimpPalette(const PaletteTable& table);

}  // namespace chromaforger
