// Pictures of the screen model for runs without a display: the picture as a
// PNG file and the text grid as UTF-8 text.
#pragma once

#include <filesystem>
#include <string>

#include "platform/screen.h"

namespace chromaforger::platform {

// Writes the 320 x 200 picture in the colours its palette registers show (RGB,
// 8 bits a component); false when the file cannot be written.
bool WriteScreenPng(const Screen& screen, const std::filesystem::path& path);

// The 40 x 25 text grid as 25 lines of 40 characters, each ending in "\n"; a
// cell that nothing was printed into shows as a space.
std::string ScreenTextDump(const Screen& screen);

}  // namespace chromaforger::platform
