// What a ROM holds after a patch that applied, for tests that compare whole files.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "palette/palette_table.h"
#include "rom/rom_image.h"
#include "support/rom_fixtures.h"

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

}  // namespace chromaforger::test_support
