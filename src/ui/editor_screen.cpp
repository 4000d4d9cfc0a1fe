#include "ui/editor_screen.h"

#include <array>
#include <string>

#include "palette/palette_table.h"
#include "ui/display.h"
#include "ui/screen_rows.h"

namespace chromaforger {
namespace {

constexpr char kLeftArrow = 27;

void DrawGrids(platform::Platform& platform) {
  const int bottom = kGridHeight;
  platform.DrawBox(kBgGridLeft, 0, kBgGridLeft + kGridWidth, bottom, kColorYellow);
  platform.DrawBox(kSprGridLeft, 0, kSprGridLeft + kGridWidth, bottom, kColorYellow);
  for (int k = 1; k <= 8; ++k) {
    const int offset = kCellPitch * k;
    if (k < kColorsPerPalette) {
      platform.DrawLine(kBgGridLeft + offset, 0, kBgGridLeft + offset, bottom, kColorYellow);
      platform.DrawLine(kSprGridLeft + offset, 0, kSprGridLeft + offset, bottom, kColorYellow);
    }
    platform.DrawLine(kBgGridLeft, offset, kBgGridLeft + kGridWidth, offset, kColorYellow);
    platform.DrawLine(kSprGridLeft, offset, kSprGridLeft + kGridWidth, offset, kColorYellow);
  }
}

void DrawCells(platform::Platform& platform) {
  for (int color = 0; color < kColorsPerPalette; ++color) {
    for (int palette = 0; palette < kPaletteCount; ++palette) {
      const int left =
          (palette < kBgPaletteCount ? kBgGridLeft : kSprGridLeft) + kCellPitch * color;
      const int top = kCellPitch * (palette % kBgPaletteCount);
      platform.FillBox(left + 1, top + 1, left + 9, top + 9, PaletteAttribute(palette, color));
    }
  }
}

void DrawTexts(platform::Platform& platform) {
  struct NoteLine {
    int row;
    int column;
    const char* text;
  };
  constexpr std::array<NoteLine, 7> kNote = {{
      {3, 14, "*Only the first palettes"},
      {4, 15, "(BG-0 and SPR-0) will"},
      {5, 15, "show in the game. The"},
      {6, 15, "other palettes are only"},
      {7, 15, "here in hopes that they"},
      {8, 15, "will be usable in a"},
      {9, 15, "future version."},
  }};
  platform.SetTextColor(kColorWhite);
  PrintAt(platform, 1, 12, std::string(1, kLeftArrow) + " Effective Palettes");
  platform.SetTextColor(kColorYellow);
  for (const NoteLine& line : kNote) PrintAt(platform, line.row, line.column, line.text);
  PrintLineAt(platform, 12, kColorWhite, " BG  Sprites  ");
  PrintLineAt(platform, kStatusRow, kColorGrey, "Click a color to edit it            ");
  PrintLineAt(platform, kHelpRow, kColorLightBlue, "<P> Patch ROM   <Esc> Exit Chromaforger");
  platform.SetTextColor(kColorWhite);
}

}  // namespace

void DrawEditor(platform::Platform& platform) {
  DrawGrids(platform);
  DrawCells(platform);
  DrawTexts(platform);
}

}  // namespace chromaforger
