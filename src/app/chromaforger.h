// The program: start-up, the polling main loop, the quit question and the shutdown.
#pragma once

#include "platform/platform.h"

namespace chromaforger {

inline constexpr const char* kFarewellTitle =
    "Chromaforger v1.0 - Game Boy Color palettes for Game Boy games";
inline constexpr const char* kFarewellLine = "Your ROMs stay patched. Happy colouring!";

// Runs the program on `platform` and returns its exit code.
int RunChromaforger(platform::Platform& platform);

}  // namespace chromaforger
