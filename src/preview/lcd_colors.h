// Screen colours of the Game Boy Color's colour words, as they are and as the Color's
// own LCD shows them.
#pragma once

#include <cstdint>

namespace chromaforger {

// A colour word's 5-bit channels widened to 8 bits by repeating their top bits, as
// 0x00RRGGBB: the colours exactly as the game chose them.
std::uint32_t DirectRgb(std::uint16_t word);

// A colour word as the Color's LCD shows it, as 0x00RRGGBB: its channels bleed into each
// other and full white is a light grey. The formula is the "LCD emulation: Game Boy
// Color" one of Near's (byuu's) article "Color Emulation",
// https://byuu.net/video/color-emulation (later https://near.sh/articles/video/color-emulation):
// R = 26r + 4g + 2b, G = 24g + 8b, B = 6r + 4g + 22b, each capped at 960 and taken as a
// 10-bit value (so shifted right by 2 for 8 bits).
std::uint32_t CorrectedRgb(std::uint16_t word);

}  // namespace chromaforger
