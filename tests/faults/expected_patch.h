// What a ROM holds after a patch that applied, for tests that compare whole files.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "palette/palette_table.h"
#include "rom/rom_patch.h"

namespace chromaforger::test_support {

inline PaletteTable DefaultPalettes() {
  PaletteTable table;
  SetPaletteDefaults(table);
  return table;
}

// The first 74 bytes of an opcode.dat, 0x00 where it is shorter, as the program loads them.
inline LoaderCode LoaderFrom(const std::vector<std::uint8_t>& opcode_dat) {
  LoaderCode code{};
  std::copy_n(opcode_dat.begin(), std::min(opcode_dat.size(), code.size()), code.begin());
  return code;
}

inline std::vector<std::uint8_t> PatchedRom(std::vector<std::uint8_t> rom, const LoaderCode& code,
                                            const PaletteTable& table = DefaultPalettes()) {
  ApplyPatch(rom, code, GameEntryTarget(rom), BuildPaletteBlock(table));
  return rom;
}

// A ROM of `size` bytes with a pattern that shows misplaced bytes, and a jump to
// `entry` at 0x0100-0x0103 where it fits.
inline std::vector<std::uint8_t> PatternRom(std::size_t size, std::uint16_t entry = 0x0150) {
  std::vector<std::uint8_t> rom(size);
  for (std::size_t i = 0; i < size; ++i) rom[i] = static_cast<std::uint8_t>(i * 13 + (i >> 9));
  const std::uint8_t header[] = {0x00, 0xC3, static_cast<std::uint8_t>(entry & 0xFF),
                                 static_cast<std::uint8_t>(entry >> 8)};
  for (std::size_t i = 0; i < sizeof header && 0x100 + i < size; ++i) rom[0x100 + i] = header[i];
  return rom;
}

}  // namespace chromaforger::test_support
