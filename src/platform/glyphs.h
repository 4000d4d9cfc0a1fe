// The PC's 8 x 8 character shapes for code page 437, generated at build time
// from the distribution's VGA console font (see make_glyphs.cpp).
#pragma once

#include <array>
#include <cstdint>

namespace chromaforger::platform {

// Eight rows from the top; bit 7 of a row is its leftmost pixel.
using Glyph = std::array<std::uint8_t, 8>;

const std::array<Glyph, 256>& Cp437Glyphs();

}  // namespace chromaforger::platform
