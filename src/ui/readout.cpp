#include "ui/readout.h"

#include "ui/editor_screen.h"
#include "ui/screen_rows.h"

namespace chromaforger {
namespace {

// The pointer's horizontal reading counts two units per pixel: comparing the
// reading with doubled pixel bounds keeps half columns exact.
constexpr int kUnitsPerPixel = 2;

int CellIndex(int units_from_grid_left) {
  return units_from_grid_left / (kUnitsPerPixel * kCellPitch);
}

void PrintValue(platform::Platform& platform, std::uint8_t color, int value, const char* after) {
  platform.SetTextColor(color);
  platform.Print(FormatNumber(value));
  platform.Print(after);
}

}  // namespace

bool SelectUnderPointer(std::int16_t horizontal, std::int16_t vertical, Selection& selection) {
  if (vertical < 0 || vertical >= kGridBandHeight) return false;
  if (const auto cell = CellUnderPointer(horizontal, vertical)) selection = *cell;
  return true;
}

std::optional<Selection> CellUnderPointer(std::int16_t horizontal, std::int16_t vertical) {
  if (vertical < 0 || vertical >= kGridBandHeight) return std::nullopt;
  const int row = vertical / kCellPitch;
  const int bg_left = kUnitsPerPixel * kBgGridLeft;
  const int spr_left = kUnitsPerPixel * kSprGridLeft;
  const int grid_width = kUnitsPerPixel * kGridWidth;
  if (horizontal >= bg_left && horizontal < bg_left + grid_width) {
    return Selection{row, CellIndex(horizontal - bg_left)};
  }
  if (horizontal >= spr_left && horizontal < spr_left + grid_width) {
    return Selection{row + kBgPaletteCount, CellIndex(horizontal - spr_left)};
  }
  return std::nullopt;
}

std::string FormatNumber(int value) {
  return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -value : value) + " ";
}

void ShowReadout(platform::Platform& platform, const Selection& selection,
                 const PaletteTable& table) {
  const int palette = selection.SelectedPalette;
  const int color = selection.SelectedColor;
  platform.PlaceCursor(kReadoutRow, 1);
  platform.Print("Palette:");
  if (palette < kBgPaletteCount) {
    platform.Print(FormatNumber(palette));
    platform.Print(" Color:");
  } else {
    platform.Print(FormatNumber(palette - kBgPaletteCount));
    platform.Print("Color:");
  }
  platform.PrintLine(FormatNumber(color));
  platform.Print("R,G,B:");
  PrintValue(platform, kColorRed, table.Get(palette, color, kRed), ",");
  PrintValue(platform, kColorGreen, table.Get(palette, color, kGreen), ",");
  PrintValue(platform, kColorBlue, table.Get(palette, color, kBlue), "");
  platform.PrintLine("         ");
  platform.SetTextColor(kColorWhite);
}

}  // namespace chromaforger
