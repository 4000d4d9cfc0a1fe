// The Game Boy Color's palette memory, and what the loader of a patched ROM puts there.
#pragma once

#include <array>
#include <cstdint>

#include "palette/palette_table.h"

namespace chromaforger {

inline constexpr int kPaletteMemoryBytes = 64;

// Palette memory as its index and data registers address it: 64 bytes of BG palettes
// and 64 of OBJ palettes, palette p colour c at byte p * 8 + c * 2, low byte first.
struct PaletteMemory {
  std::array<std::uint8_t, kPaletteMemoryBytes> bg{};
  std::array<std::uint8_t, kPaletteMemoryBytes> obj{};

  bool operator==(const PaletteMemory&) const = default;
};

// What the loader puts into palette memory from a ROM patched with `table`: BG palette p
// holds the table's palette p, OBJ palette p its SPR palette p (table palette 8 + p).
PaletteMemory LoadedPalettes(const PaletteTable& table);

// The colour word of palette p colour c in one half of palette memory, and its writing.
std::uint16_t WordAt(const std::array<std::uint8_t, kPaletteMemoryBytes>& bytes, int palette,
                     int color);
void PutWordAt(std::array<std::uint8_t, kPaletteMemoryBytes>& bytes, int palette, int color,
               std::uint16_t word);

}  // namespace chromaforger
