// The copy of a ROM that both previews run: the bytes a Game Boy Color runs once the
// patch has written them, without the loader, whose palettes the previews put into
// palette memory themselves.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "palette/palette_table.h"

namespace chromaforger {

// `rom` flagged for the Color (0x143 = 0x80), at least two banks long (filled up as an
// empty bus reads). With `shades` it holds the shades hook with the table's colours, as
// the shades patch places it, when that patch would take the ROM; else no hook, as the
// plain patch leaves it.
std::vector<std::uint8_t> PreviewCopy(std::span<const std::uint8_t> rom, const PaletteTable& table,
                                      bool shades);

}  // namespace chromaforger
