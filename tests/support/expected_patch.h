// What a ROM holds after a patch that applied, worked out here on its own from the
// layout of the patched area, so that tests compare the program's bytes with an
// independent account: the default palettes and their palette block, the loader
// code as the program loads it, and the whole patched ROM.
#pragma once

#include <cstdint>
#include <vector>

#include "palette/palette_table.h"
#include "rom_image/rom_image.h"
#include "support/file_bytes.h"

namespace chromaforger::test_support {

// The 128 bytes the default palettes (DefaultPaletteTable) give: 0x00 0x00 0x00 0x00, 0xEF 0x3D
// 0xEF 0x3D, 0xF7 0x5E 0xF7 0x5E, 0xFF 0x7F 0xFF 0x7F, eight times over.
const Bytes& DefaultPaletteBlock();

// The Color's colour word: red in bits 0-4, green 5-9, blue 10-14.
std::uint16_t ExpectedColorWord(int red, int green, int blue);

// Record 4 * p + c: the words of BG palette p and SPR palette p, colour c.
Bytes ExpectedPaletteBlock(const PaletteTable& table);

// The first 74 bytes of an opcode.dat, 0x00 where it is shorter, as the program loads them.
LoaderCode LoaderFrom(const Bytes& opcode_dat);

// `rom` patched with the loader code of `opcode_dat` and `palette_block`: entry jump to
// 0x7F80, colour flag, the area 0x7F00-0x7FCB (a short ROM lengthened with 0x00), and
// both checksums.
Bytes ExpectedPatch(Bytes rom, const Bytes& opcode_dat,
                    const Bytes& palette_block = DefaultPaletteBlock());

}  // namespace chromaforger::test_support
