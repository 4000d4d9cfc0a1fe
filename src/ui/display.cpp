#include "ui/display.h"

namespace chromaforger {

void SyncPalette(platform::Platform& platform, const PaletteTable& table) {
  int attribute = kFirstPaletteAttribute;
  for (int palette = 0; palette < kPaletteCount; ++palette) {
    for (int color = 0; color < kColorsPerPalette; ++color) {
      platform.SetPaletteRegister(
          attribute,
          PaletteRegisterValue(table.Get(palette, color, kRed), table.Get(palette, color, kGreen),
                               table.Get(palette, color, kBlue)));
      ++attribute;
    }
  }
}

}  // namespace chromaforger
