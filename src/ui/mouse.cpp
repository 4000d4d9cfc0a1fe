#include "ui/mouse.h"

#include <charconv>

namespace chromaforger {

std::string BuildMouseShim() {
  std::string shim(kMouseShimSize, ' ');
  std::size_t position = 0;
  for (std::string_view line : kMouseShimHex) {
    for (std::size_t at = 0; at < line.size(); at += 3) {
      unsigned value = 0;
      std::from_chars(line.data() + at, line.data() + at + 2, value, 16);
      shim[position++] = static_cast<char>(value);
    }
  }
  return shim;
}

void MouseCall(platform::Platform& platform, MouseRegisters& registers, std::string& mouse_shim,
               std::int16_t build_flag) {
  if (build_flag == 1) {
    mouse_shim = BuildMouseShim();
    platform.ClearScreen();
  }
  platform::MouseDriverRegisters driver{registers.function, registers.buttons, registers.horizontal,
                                        registers.vertical};
  platform.CallMouseDriver(mouse_shim, driver);
  registers.function = driver.ax;
  registers.buttons = driver.bx;
  registers.horizontal = driver.cx;
  registers.vertical = driver.dx;
  registers.left_button = (registers.buttons & 1) != 0 ? -1 : 0;
}

}  // namespace chromaforger
