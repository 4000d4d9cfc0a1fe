// The PC's character set, code page 437, as Unicode: how a character code is
// named when the glyphs are picked from a Unicode font and when screen text is
// shown outside the screen.
#pragma once

#include <cstdint>

namespace chromaforger::platform {

// Codes 0x20-0x7E are ASCII; 0x01-0x1F and 0x7F are the PC's graphic symbols
// (the screen shows them as pictures, never obeys them); 0x00 is a blank.
char32_t Cp437ToUnicode(std::uint8_t code);

}  // namespace chromaforger::platform
