// Palette tables that tests build.
#pragma once

#include <cstdint>
#include <ostream>

#include "palette/color_word.h"
#include "palette/palette_file.h"
#include "palette/palette_table.h"

namespace chromaforger {

// Test failures show a table as the palette file that holds it.
inline void PrintTo(const PaletteTable& table, std::ostream* out) {
  *out << "\n" << FormatPaletteFile(table);
}

inline void PrintTo(const ColorValues& values, std::ostream* out) {
  *out << values.red << "," << values.green << "," << values.blue;
}

}  // namespace chromaforger

namespace chromaforger::test_support {

// The 32768 colours fill this many tables, 64 colours each.
inline constexpr int kColorTables = 32768 / 64;

// Table `n` of those: colour c of palette p is the colour value 64 n + 4 p + c.
inline PaletteTable ColorTable(int n) {
  PaletteTable table;
  for (int palette = 0; palette < kPaletteCount; ++palette) {
    for (int color = 0; color < kColorsPerPalette; ++color) {
      const int value = n * 64 + palette * kColorsPerPalette + color;
      table.SetColor(palette, color, DecodeColor(static_cast<std::uint16_t>(value)));
    }
  }
  return table;
}

}  // namespace chromaforger::test_support
