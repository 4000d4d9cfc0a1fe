// The static editor picture: the two framed grids of colour cells, the title,
// the note, the captions, the status line and the help line.
#pragma once

#include "platform/platform.h"

namespace chromaforger {

// Grid geometry, shared with the hit test.
inline constexpr int kCellPitch = 10;
inline constexpr int kBgGridLeft = 0;
inline constexpr int kSprGridLeft = 44;
inline constexpr int kGridWidth = 40;
inline constexpr int kGridHeight = 80;

// Draws the editor on a cleared screen with the pointer hidden; leaves text colour 15.
void DrawEditor(platform::Platform& platform);

}  // namespace chromaforger
