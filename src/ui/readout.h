// The hit test that finds the palette colour under the pointer, and the readout
// of its numbers and channel values on rows 14 and 15.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "palette/palette_table.h"
#include "platform/platform.h"

namespace chromaforger {

// The palette colour last found under the pointer; both start at 0.
struct Selection {
  int SelectedPalette = 0;
  int SelectedColor = 0;
};

// Pixel rows from here down lie below the band of the grids.
inline constexpr int kGridBandHeight = 80;

// Takes the driver's reading (horizontal: twice the pixel column) and updates the
// selection when it is over a cell. Returns whether the pointer is in the band of
// the grids. Positions left of or above the screen select nothing; above it also
// counts as outside the band.
bool SelectUnderPointer(std::int16_t horizontal, std::int16_t vertical, Selection& selection);

// The cell under the pointer, if it is over one of the grids.
std::optional<Selection> CellUnderPointer(std::int16_t horizontal, std::int16_t vertical);

// A number as the screen shows it: a sign position, the digits, one space.
std::string FormatNumber(int value);

// Prints the readout for the selection; leaves text colour 15.
void ShowReadout(platform::Platform& platform, const Selection& selection,
                 const PaletteTable& table);

}  // namespace chromaforger
