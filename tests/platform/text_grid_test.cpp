#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/glyphs.h"
#include "platform/screen.h"

namespace chromaforger::platform {
namespace {

bool GlyphPixel(std::uint8_t code, int column, int row) {
  return ((Cp437Glyphs()[code][row] << column) & 0x80) != 0;
}

// Checks that the cell at (row, column) shows `code` in `color` on attribute 0.
void ExpectCellShows(const Screen& screen, int row, int column, std::uint8_t code,
                     std::uint8_t color) {
  const int left = (column - 1) * kCellSize;
  const int top = (row - 1) * kCellSize;
  for (int y = 0; y < kCellSize; ++y) {
    for (int x = 0; x < kCellSize; ++x) {
      const std::uint8_t expected = GlyphPixel(code, x, y) ? color : 0;
      ASSERT_EQ(screen.Pixel(left + x, top + y), expected)
          << "code " << int{code} << " at pixel " << x << "," << y << " of the cell";
    }
  }
  EXPECT_EQ(screen.CellCharacter(row, column), code);
}

TEST(Print, PaintsTheWholeCellInTheTextColourOverBlack) {
  Screen screen;
  screen.FillBox(0, 0, 319, 199, 9);
  screen.PlaceCursor(3, 5);
  screen.SetTextColor(14);
  screen.Print("A ");
  ExpectCellShows(screen, 3, 5, 'A', 14);
  ExpectCellShows(screen, 3, 6, ' ', 14);
  // Only the two cells changed.
  EXPECT_EQ(screen.Pixel(4 * kCellSize - 1, 2 * kCellSize), 9);
  EXPECT_EQ(screen.Pixel(6 * kCellSize, 2 * kCellSize), 9);
  EXPECT_EQ(screen.Pixel(4 * kCellSize, 3 * kCellSize), 9);
  EXPECT_EQ(screen.CursorRow(), 3);
  EXPECT_EQ(screen.CursorColumn(), 7);
}

TEST(Print, ShowsEveryByteAsAGlyphAndObeysNoControlCode) {
  Screen screen;
  const std::string codes = {'\x1b', '\r', '\n', '\b', '\t', '\x07', '\0', '\xff', '\xdb'};
  screen.Print(codes);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    ExpectCellShows(screen, 1, static_cast<int>(i) + 1, static_cast<std::uint8_t>(codes[i]), 15);
  }
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_EQ(screen.CursorColumn(), static_cast<int>(codes.size()) + 1);
}

TEST(PlaceCursor, ClampsIntoTheGrid) {
  const struct {
    int row, column, expected_row, expected_column;
  } cases[] = {{1, 1, 1, 1}, {25, 40, 25, 40}, {0, 0, 1, 1}, {-7, 41, 1, 40}, {99, 5, 25, 5}};
  for (const auto& c : cases) {
    Screen screen;
    screen.PlaceCursor(c.row, c.column);
    EXPECT_EQ(screen.CursorRow(), c.expected_row) << c.row << "," << c.column;
    EXPECT_EQ(screen.CursorColumn(), c.expected_column) << c.row << "," << c.column;
  }
}

TEST(EndLine, GoesToColumnOneOfTheNextRowLeavingTheRowAsItWas) {
  Screen screen;
  screen.PlaceCursor(4, 1);
  screen.Print("Long text");
  screen.PlaceCursor(4, 1);
  screen.Print("Ab");
  screen.EndLine();
  EXPECT_EQ(screen.CursorRow(), 5);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.CellCharacter(4, 3), 'n');
}

TEST(Wrapping, TheCharacterAfterColumnFortyGoesToTheNextRow) {
  Screen screen;
  screen.PlaceCursor(2, 39);
  screen.Print("xyz");
  EXPECT_EQ(screen.CellCharacter(2, 39), 'x');
  EXPECT_EQ(screen.CellCharacter(2, 40), 'y');
  EXPECT_EQ(screen.CellCharacter(3, 1), 'z');
  EXPECT_EQ(screen.CursorRow(), 3);
  EXPECT_EQ(screen.CursorColumn(), 2);
}

TEST(Wrapping, ALineEndRightAfterAFullRowMovesDownOnce) {
  Screen screen;
  screen.PlaceCursor(2, 1);
  screen.Print(std::string(kTextColumns, '='));
  screen.EndLine();
  screen.Print("n");
  EXPECT_EQ(screen.CellCharacter(3, 1), 'n');
  EXPECT_EQ(screen.CellCharacter(4, 1), Screen::kNoCharacter);
}

TEST(Wrapping, PlacingTheCursorCancelsAPendingWrap) {
  Screen screen;
  screen.PlaceCursor(2, 40);
  screen.Print("a");
  screen.PlaceCursor(2, 40);
  screen.Print("b");
  EXPECT_EQ(screen.CellCharacter(2, 40), 'b');
  EXPECT_EQ(screen.CellCharacter(3, 1), Screen::kNoCharacter);
}

TEST(Scrolling, MovingBelowRowTwentyFiveMovesEverythingUpOneRow) {
  Screen screen;
  screen.PlaceCursor(1, 1);
  screen.Print("top");
  screen.PlaceCursor(2, 1);
  screen.Print("second");
  screen.FillBox(100, 199, 100, 199, 4);
  screen.PlaceCursor(25, 1);
  screen.Print("bottom");
  screen.EndLine();

  EXPECT_EQ(screen.CursorRow(), 25);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.CellCharacter(1, 1), 's');
  ExpectCellShows(screen, 24, 1, 'b', 15);
  EXPECT_EQ(screen.Pixel(100, 191), 4);
  for (int column = 1; column <= kTextColumns; ++column) {
    EXPECT_EQ(screen.CellCharacter(25, column), Screen::kNoCharacter) << column;
  }
  for (int y = 192; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) ASSERT_EQ(screen.Pixel(x, y), 0) << x << "," << y;
  }
}

TEST(Scrolling, AFullBottomRowScrollsOnlyWhenTheNextCharacterComes) {
  Screen screen;
  screen.PlaceCursor(25, 1);
  screen.Print(std::string(kTextColumns, '-'));
  EXPECT_EQ(screen.CellCharacter(25, 1), '-');
  screen.Print("+");
  EXPECT_EQ(screen.CellCharacter(24, 40), '-');
  EXPECT_EQ(screen.CellCharacter(25, 1), '+');
  EXPECT_EQ(screen.CellCharacter(25, 2), Screen::kNoCharacter);
}

TEST(Version, RepaintingTheSameTextKeepsItAndNewTextGrowsIt) {
  Screen screen;
  screen.PlaceCursor(17, 1);
  screen.SetTextColor(7);
  screen.Print("Click a color to edit it");
  const auto painted = screen.version();
  screen.PlaceCursor(17, 1);
  screen.Print("Click a color to edit it");
  EXPECT_EQ(screen.version(), painted);
  screen.PlaceCursor(17, 1);
  screen.Print("C");
  EXPECT_EQ(screen.version(), painted);
  screen.SetTextColor(4);
  screen.PlaceCursor(17, 1);
  screen.Print("C");
  EXPECT_GT(screen.version(), painted);
}

TEST(ClearAndReset, EmptyTheTextGridAndHomeTheCursor) {
  Screen screen;
  screen.SetTextColor(9);
  screen.PlaceCursor(10, 10);
  screen.Print("kept colour");
  screen.Clear();
  EXPECT_EQ(screen.CellCharacter(10, 10), Screen::kNoCharacter);
  EXPECT_TRUE(std::all_of(screen.pixels().begin(), screen.pixels().end(),
                          [](std::uint8_t pixel) { return pixel == 0; }));
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.TextColor(), 9);

  screen.PlaceCursor(3, 3);
  screen.Print("x");
  screen.Reset();
  EXPECT_EQ(screen.CellCharacter(3, 3), Screen::kNoCharacter);
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.TextColor(), 15);
}

TEST(CellCharacter, IsEmptyForUnprintedAndOutOfGridCells) {
  Screen screen;
  EXPECT_EQ(screen.CellCharacter(1, 1), Screen::kNoCharacter);
  EXPECT_EQ(screen.CellCharacter(0, 1), Screen::kNoCharacter);
  EXPECT_EQ(screen.CellCharacter(26, 1), Screen::kNoCharacter);
  EXPECT_EQ(screen.CellCharacter(1, 41), Screen::kNoCharacter);
}

}  // namespace
}  // namespace chromaforger::platform
