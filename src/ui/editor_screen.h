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

// Text colours of the editor's message rows.
inline constexpr std::uint8_t kColorBlue = 1;
inline constexpr std::uint8_t kColorGreen = 2;
inline constexpr std::uint8_t kColorRed = 4;
inline constexpr std::uint8_t kColorGrey = 7;
inline constexpr std::uint8_t kColorLightBlue = 9;
inline constexpr std::uint8_t kColorYellow = 14;
inline constexpr std::uint8_t kColorWhite = 15;

// Rows of the text grid that other parts of the editor print on.
inline constexpr int kReadoutRow = 14;
inline constexpr int kStatusRow = 17;
inline constexpr int kPromptRow = 19;

// Draws the editor on a cleared screen with the pointer hidden; leaves text colour 15.
void DrawEditor(platform::Platform& platform);

}  // namespace chromaforger
