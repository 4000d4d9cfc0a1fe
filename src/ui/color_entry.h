// The colour value entry: a click on a cell asks for its red, green and blue
// values, stores them and reloads the palette registers.
#pragma once

#include <string_view>

#include "palette/palette_table.h"
#include "platform/platform.h"
#include "ui/readout.h"

namespace chromaforger {

// The characters allowed in a colour value.
inline constexpr std::string_view DigitChars = "0123456789";

// The value a typed colour text stands for: its decimal number, 0 when empty,
// at most 31.
std::int16_t ColorValueFromText(std::string_view digits);

// Asks for the three channel values of the selected colour on the prompt row,
// then writes them into the table and syncs the palette registers.
void EditSelectedColor(platform::Platform& platform, const Selection& selection,
                       PaletteTable& table);

}  // namespace chromaforger
