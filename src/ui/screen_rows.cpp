#include "ui/screen_rows.h"

namespace chromaforger {

void PrintAt(platform::Platform& platform, int row, int column, std::string_view text) {
  platform.PlaceCursor(row, column);
  platform.PrintLine(text);
}

void PrintLineAt(platform::Platform& platform, int row, std::uint8_t color, std::string_view text) {
  platform.SetTextColor(color);
  PrintAt(platform, row, 1, text);
}

}  // namespace chromaforger
