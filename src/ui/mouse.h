// The mouse driver call: four registers handed to the driver through a small
// real-mode routine, the mouse shim, built once from its hex text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace chromaforger {

struct MouseRegisters {
  std::int16_t function = 0;     // AX: the driver function in, its result out
  std::int16_t buttons = 0;      // BX: the button word after function 3
  std::int16_t horizontal = 0;   // CX: twice the pointer's pixel column after function 3
  std::int16_t vertical = 0;     // DX: the pointer's pixel row after function 3
  std::int16_t left_button = 0;  // -1 while the left button is down, else 0
};

// The routine that raises interrupt 0x33: save BP, load AX, BX, CX and DX through
// the four pushed addresses, set ES to DS, raise the interrupt, store the four
// registers back, restore BP and return far, dropping the 8 bytes of arguments.
inline constexpr std::string_view kMouseShimHex[] = {
    "55,89,E5,8B,5E,0C,8B,07,50,8B,5E,0A,8B,07,50,8B",
    "5E,08,8B,0F,8B,5E,06,8B,17,5B,58,1E,07,CD,33,53",
    "8B,5E,0C,89,07,58,8B,5E,0A,89,07,8B,5E,08,89,0F",
    "8B,5E,06,89,17,5D,CA,08,00",
};
inline constexpr std::size_t kMouseShimSize = 57;

// The 57 bytes of the routine, from the hex text.
std::string BuildMouseShim();

// Calls the driver with `registers`; a build flag of exactly 1 first builds
// `mouse_shim` and clears the screen.
void MouseCall(platform::Platform& platform, MouseRegisters& registers, std::string& mouse_shim,
               std::int16_t build_flag);

}  // namespace chromaforger
