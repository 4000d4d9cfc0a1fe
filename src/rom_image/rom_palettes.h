// The palettes that a patched ROM holds: its palette block read back into a table.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "palette/palette_table.h"
#include "rom_image/rom_image.h"

namespace chromaforger {

// The inverse of BuildPaletteBlock: every 15-bit colour comes back exactly. Bit 15
// of a word, which the patch writes as 0, holds no colour and is ignored.
PaletteTable DecodePaletteBlock(const PaletteBlock& block);

// The palettes of a ROM patched before (WasPatched); nullopt for any other ROM.
std::optional<PaletteTable> PatchedPalettes(std::span<const std::uint8_t> rom);

}  // namespace chromaforger
