#include "rom_image/palette_memory.h"

#include <cstddef>

#include "rom_image/rom_image.h"

namespace chromaforger {
namespace {

constexpr int kBytesPerPalette = 2 * kColorsPerPalette;

std::size_t ByteOf(int palette, int color) {
  return static_cast<std::size_t>(palette * kBytesPerPalette + color * 2);
}

}  // namespace

PaletteMemory LoadedPalettes(const PaletteTable& table) {
  // The loader's copy of the patch's palette block: record k's BG word to BG bytes 2k
  // and 2k + 1, its OBJ word to the same OBJ bytes.
  const PaletteBlock block = BuildPaletteBlock(table);
  PaletteMemory memory;
  for (std::size_t record = 0; record < kPaletteRecordCount; ++record) {
    for (std::size_t byte = 0; byte < 2; ++byte) {
      memory.bg[2 * record + byte] = block[4 * record + byte];
      memory.obj[2 * record + byte] = block[4 * record + 2 + byte];
    }
  }
  return memory;
}

std::uint16_t WordAt(const std::array<std::uint8_t, kPaletteMemoryBytes>& bytes, int palette,
                     int color) {
  const std::size_t at = ByteOf(palette, color);
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

void PutWordAt(std::array<std::uint8_t, kPaletteMemoryBytes>& bytes, int palette, int color,
               std::uint16_t word) {
  const std::size_t at = ByteOf(palette, color);
  bytes[at] = static_cast<std::uint8_t>(word & 0xFF);
  bytes[at + 1] = static_cast<std::uint8_t>(word >> 8);
}

}  // namespace chromaforger
