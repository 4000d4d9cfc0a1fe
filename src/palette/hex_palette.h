// Hex lists: one colour a line as RRGGBB (Lospec's .hex) or #RRGGBB; blank lines
// and ";" comments are skipped.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "palette/palette_colors.h"

namespace chromaforger {

// The colour of a hex list's line (blanks around it allowed), if it is one.
std::optional<ColorValues> HexListColor(std::string_view line);

PaletteFileReading ReadHexPalette(std::string_view text, std::string_view file_name);
// Lospec's form: RRGGBB lines, small letters.
std::string WriteHexPalette(const PaletteTable& table);

}  // namespace chromaforger
