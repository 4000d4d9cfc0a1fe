#include "support/screen_text.h"

namespace chromaforger::test_support {

std::string TextRow(const platform::Screen& screen, int row, char unprinted) {
  std::string text;
  for (int column = 1; column <= platform::kTextColumns; ++column) {
    const int code = screen.CellCharacter(row, column);
    text += code == platform::Screen::kNoCharacter ? unprinted : static_cast<char>(code);
  }
  return text;
}

std::vector<int> RowColors(const platform::Screen& screen, int row) {
  std::vector<int> colors;
  for (int column = 1; column <= platform::kTextColumns; ++column) {
    int color = -1;
    for (int y = 0; y < platform::kCellSize && color < 0; ++y) {
      for (int x = 0; x < platform::kCellSize && color < 0; ++x) {
        const std::uint8_t pixel = screen.Pixel((column - 1) * platform::kCellSize + x,
                                                (row - 1) * platform::kCellSize + y);
        if (pixel != 0) color = pixel;
      }
    }
    colors.push_back(color);
  }
  return colors;
}

}  // namespace chromaforger::test_support
