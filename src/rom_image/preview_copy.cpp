#include "rom_image/preview_copy.h"

#include <cstddef>

#include "rom_image/rom_image.h"
#include "rom_image/shades.h"

namespace chromaforger {
namespace {

// The smallest cartridge: two banks.
constexpr std::size_t kSmallestRom = 0x8000;
constexpr std::uint8_t kEmptyBus = 0xFF;

}  // namespace

std::vector<std::uint8_t> PreviewCopy(std::span<const std::uint8_t> rom, const PaletteTable& table,
                                      bool shades) {
  std::vector<std::uint8_t> copy(rom.begin(), rom.end());
  if (copy.size() < kSmallestRom) copy.resize(kSmallestRom, kEmptyBus);
  RemoveShades(copy);
  if (shades && !CheckShades(rom)) ApplyShades(copy, BuildPaletteBlock(table));
  copy[kColorFlagOffset] = kColorFlag;
  return copy;
}

}  // namespace chromaforger
