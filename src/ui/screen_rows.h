// The editor's screen conventions: which text row holds which message, the text
// colours, and printing a line at a fixed place. Every placement of the cursor
// also keeps the blinking cursor off; a printed line does not clear the rest of
// its row, so a message that replaces a longer one carries trailing spaces.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.h"

namespace chromaforger {

// Rows of the 40 x 25 text grid, counted from 1.
inline constexpr int kReadoutRow = 14;  // and 15: the palette colour under the pointer
inline constexpr int kStatusRow = 17;   // status, progress, error headings, the quit question
inline constexpr int kPromptRow = 19;   // the entry field and the details of an error
inline constexpr int kHelpRow = 23;

// Text colours.
inline constexpr std::uint8_t kColorBlue = 1;
inline constexpr std::uint8_t kColorGreen = 2;
inline constexpr std::uint8_t kColorRed = 4;        // error headings and the quit question
inline constexpr std::uint8_t kColorGrey = 7;       // status and progress
inline constexpr std::uint8_t kColorLightBlue = 9;  // the help line
inline constexpr std::uint8_t kColorYellow = 14;
inline constexpr std::uint8_t kColorWhite = 15;  // the resting colour; also the prompt row

// Places the cursor at `row`, `column` and prints `text`, ending the line.
void PrintAt(platform::Platform& platform, int row, int column, std::string_view text);

// A message: `text` at column 1 of `row` in `color`.
void PrintLineAt(platform::Platform& platform, int row, std::uint8_t color, std::string_view text);

}  // namespace chromaforger
