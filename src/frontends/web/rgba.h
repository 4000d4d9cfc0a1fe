// Pictures for the browser's canvas API, which takes RGBA bytes: 4 a pixel,
// rows from the top, an alpha of 255 for an opaque pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pointer_arrow.h"
#include "platform/screen.h"

namespace chromaforger::platform {

// The screen in the colours its palette registers show.
void ScreenToRgba(const Screen& screen, std::vector<std::uint8_t>& rgba);

// The arrow pointer: white, black where its data bit is set, clear outside its mask.
std::vector<std::uint8_t> ArrowRgba(const ArrowImage& arrow);

}  // namespace chromaforger::platform
