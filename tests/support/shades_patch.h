// ROMs patched by the program's own patch on bytes, with the shades hook or without,
// for the tests of the hook (the hook's bytes are the assembler's, so there is no
// independent reckoning of them as there is of the plain patch).
#pragma once

#include <cstdint>
#include <vector>

#include "palette/palette_table.h"

namespace chromaforger::test_support {

// `rom` after ApplyPatch with `opcode_dat`'s loader code and `table`.
std::vector<std::uint8_t> ProgramPatched(std::vector<std::uint8_t> rom,
                                         const std::vector<std::uint8_t>& opcode_dat,
                                         const PaletteTable& table, bool shades = true);

}  // namespace chromaforger::test_support
