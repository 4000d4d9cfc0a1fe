#include "rom_image/rom_palettes.h"

#include <algorithm>

#include "palette/color_word.h"

namespace chromaforger {
namespace {

// Record k = 4 * p + c holds BG palette p's word first and SPR palette p's second.
std::size_t WordOffset(int palette, int color) {
  const int record = (palette % kBgPaletteCount) * kColorsPerPalette + color;
  return static_cast<std::size_t>(record * 4 + (palette < kBgPaletteCount ? 0 : 2));
}

}  // namespace

PaletteTable DecodePaletteBlock(const PaletteBlock& block) {
  PaletteTable table;
  for (int palette = 0; palette < kPaletteCount; ++palette) {
    for (int color = 0; color < kColorsPerPalette; ++color) {
      const std::size_t offset = WordOffset(palette, color);
      table.SetColor(palette, color, DecodeColor(ColorWordValue(block[offset], block[offset + 1])));
    }
  }
  return table;
}

std::optional<PaletteTable> PatchedPalettes(std::span<const std::uint8_t> rom) {
  if (!WasPatched(rom)) return std::nullopt;
  PaletteBlock block{};
  std::copy_n(rom.begin() + kPaletteBlockOffset, block.size(), block.begin());
  return DecodePaletteBlock(block);
}

}  // namespace chromaforger
