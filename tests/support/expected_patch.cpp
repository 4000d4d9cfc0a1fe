#include "support/expected_patch.h"

#include <algorithm>

#include "support/rom_fixtures.h"

namespace chromaforger::test_support {
namespace {

std::uint8_t ByteOr0(const Bytes& rom, std::size_t offset) {
  return offset < rom.size() ? rom[offset] : 0x00;
}

void PutWord(Bytes& bytes, std::size_t offset, std::uint16_t word) {
  bytes[offset] = static_cast<std::uint8_t>(word & 0xFF);
  bytes[offset + 1] = static_cast<std::uint8_t>(word >> 8);
}

}  // namespace

const Bytes& DefaultPaletteBlock() {
  static const Bytes block = [] {
    const Bytes ramp = {0x00, 0x00, 0x00, 0x00, 0xEF, 0x3D, 0xEF, 0x3D,
                        0xF7, 0x5E, 0xF7, 0x5E, 0xFF, 0x7F, 0xFF, 0x7F};
    Bytes all;
    for (int palette = 0; palette < 8; ++palette) all.insert(all.end(), ramp.begin(), ramp.end());
    return all;
  }();
  return block;
}

std::uint16_t ExpectedColorWord(int red, int green, int blue) {
  return static_cast<std::uint16_t>(red + 32 * green + 1024 * blue);
}

Bytes ExpectedPaletteBlock(const PaletteTable& table) {
  Bytes block(128);
  const auto word = [&](int palette, int color) {
    return ExpectedColorWord(table.Get(palette, color, 0), table.Get(palette, color, 1),
                             table.Get(palette, color, 2));
  };
  for (int palette = 0; palette < 8; ++palette) {
    for (int color = 0; color < 4; ++color) {
      const std::size_t record = 4 * static_cast<std::size_t>(4 * palette + color);
      PutWord(block, record, word(palette, color));
      PutWord(block, record + 2, word(palette + 8, color));
    }
  }
  return block;
}

LoaderCode LoaderFrom(const Bytes& opcode_dat) {
  LoaderCode code{};
  std::copy_n(opcode_dat.begin(), std::min(opcode_dat.size(), code.size()), code.begin());
  return code;
}

Bytes ExpectedPatch(Bytes rom, const Bytes& opcode_dat, const Bytes& palette_block) {
  // The game's own entry: the jump's target, or the one an earlier patch saved.
  std::uint8_t entry_low = ByteOr0(rom, 0x102);
  std::uint8_t entry_high = ByteOr0(rom, 0x103);
  if (entry_low == 0x80 && entry_high == 0x7F) {
    entry_low = ByteOr0(rom, 0x7FCA);
    entry_high = ByteOr0(rom, 0x7FCB);
  }
  if (rom.size() < 0x7FCC) rom.resize(0x7FCC, 0x00);
  rom[0x102] = 0x80;
  rom[0x103] = 0x7F;
  rom[0x143] = 0x80;
  std::copy(palette_block.begin(), palette_block.end(), rom.begin() + 0x7F00);
  const LoaderCode code = LoaderFrom(opcode_dat);
  std::copy(code.begin(), code.end(), rom.begin() + 0x7F80);
  rom[0x7FCA] = entry_low;
  rom[0x7FCB] = entry_high;
  rom[0x14D] = HeaderChecksumOf(rom);
  const std::uint16_t sum = GlobalChecksumOf(rom);
  rom[0x14E] = static_cast<std::uint8_t>(sum >> 8);
  rom[0x14F] = static_cast<std::uint8_t>(sum & 0xFF);
  return rom;
}

}  // namespace chromaforger::test_support
