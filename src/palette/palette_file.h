// Palette files: the sixteen palettes as text, one line per palette, its name
// (BG0-BG7, SPR0-SPR7) followed by its colours 0 to 3. A colour is a colour word
// ($7FFF), #RRGGBB, or R,G,B with values 0-31; ";" starts a comment.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "palette/palette_colors.h"
#include "palette/palette_table.h"

namespace chromaforger {

// "BG0" to "BG7" for palettes 0-7, "SPR0" to "SPR7" for 8-15.
std::string PaletteName(int palette);
// The palette that `word` names exactly.
std::optional<int> PaletteByName(std::string_view word);

// Reads a palette file's text; `file_name` names it in the messages. Palettes
// that it does not list keep their defaults.
PaletteFileReading ParsePaletteFile(std::string_view text, std::string_view file_name);

// Every palette, each colour as its colour word, so that the text reads back to
// the same table and the same ROM bytes.
std::string FormatPaletteFile(const PaletteTable& table);

}  // namespace chromaforger
