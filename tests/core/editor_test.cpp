/*
 * Runs the editor on an in-memory file system and checks its first screen: grid pixels, texts and
 * palette registers. The two parameterized suites go below the whole program and call single
 * functions, SelectUnderPointer for the mouse and ShowReadout for the two rows about the selected
 * colour. Expected pixels are computed here from the layout instead of being taken from the
 * drawing code, so a change of layout has to be made in both places. Palettes 0 to 7 are the BG
 * ones in the left grid, 8 to 15 the sprite ones in the right grid.
 */
#include <gtest/gtest.h>

#include "support/memory_files.h"
#include "support/program_run.h"
#include "support/screen_text.h"
#include "ui/display.h"
#include "ui/readout.h"

namespace chromaforger {
namespace {

using test_support::MemoryFileSystem;
using test_support::ProgramRun;

// GoogleTest builds a new fixture for each test, so what one run does to files_ never reaches the
// next.
class EditorTest : public ::testing::Test {
 protected:
  EditorTest() { files_.Add("opcode.dat", test_support::LoaderBytes()); }
  MemoryFileSystem files_;
};

// What the grids must show, worked out from the layout: yellow frames and grid
// lines, each cell's 9 x 9 inside in its palette attribute, black elsewhere.
int ExpectedGridPixel(int x, int y) {
  // Each grid is 41 pixels wide and 81 high: four by eight cells of 10 pixels plus the closing
  // frame line. The grids start at x = 0 and x = 44, which leaves a gap of three black columns, 41
  // to 43.
  for (int left : {0, 44}) {
    const int dx = x - left;
    if (dx < 0 || dx > 40 || y > 80) continue;
    if (dx % 10 == 0 || y % 10 == 0) return 14;
    const int palette = y / 10 + (left == 0 ? 0 : 8);
    // Cells use attributes 191 to 254, four for each palette. For example x = 57, y = 23 gives dx
    // = 13, palette 2 + 8 = 10, colour 1, and so attribute 191 + 40 + 1 = 232.
    return 191 + 4 * palette + dx / 10;
  }
  return 0;
}

TEST_F(EditorTest, GridsShowFramesLinesAndEveryCellInItsAttribute) {
  ProgramRun run(files_, "");
  // The ranges go beyond the last frame lines, y = 80 and x = 84, so that a frame drawn too far is
  // noticed too.
  for (int y = 0; y <= 81; ++y) {
    for (int x = 0; x <= 86; ++x) {
      ASSERT_EQ(run.screen().Pixel(x, y), ExpectedGridPixel(x, y)) << "pixel " << x << "," << y;
    }
  }
}

TEST_F(EditorTest, TextsStandWhereTheyBelongInTheirColours) {
  ProgramRun run(files_, "");
  struct Line {
    int row;
    int column;
    std::string text;
    int color;
  };
  // Rows and columns count from 1, as on a text screen, hence the column - 1 wherever a string is
  // indexed.
  const std::vector<Line> lines = {
      {1, 12, "\x1b Effective Palettes", 15},
      {3, 14, "*Only the first palettes", 14},
      {4, 15, "(BG-0 and SPR-0) will", 14},
      {5, 15, "show in the game. The", 14},
      {6, 15, "other palettes are only", 14},
      {7, 15, "here in hopes that they", 14},
      {8, 15, "will be usable in a", 14},
      {9, 15, "future version.", 14},
      {12, 1, " BG  Sprites  ", 15},
      {17, 1, "Click a color to edit it", 7},
      {23, 1, "<P> Patch ROM   <Esc> Exit Chromaforger", 9},
  };
  for (const Line& line : lines) {
    const std::string row = run.Row(line.row);
    EXPECT_EQ(row.substr(line.column - 1, line.text.size()), line.text) << "row " << line.row;
    const std::vector<int> colors = run.RowColors(line.row);
    for (std::size_t i = 0; i < line.text.size(); ++i) {
      // A blank shows no text colour, so only the other characters have theirs checked.
      if (line.text[i] != ' ') {
        EXPECT_EQ(colors[line.column - 1 + i], line.color) << "row " << line.row;
      }
    }
  }
  // These are the rows without a text above; with the eleven listed there they make up all 25.
  // Rows 14 and 15 belong to them because the program starts without a readout.
  for (int row : {2, 10, 11, 13, 14, 15, 16, 18, 19, 20, 21, 22, 24, 25}) {
    EXPECT_EQ(run.Row(row), std::string(40, ' ')) << "row " << row;
  }
  EXPECT_EQ(run.screen().TextColor(), 15);
}

TEST_F(EditorTest, PaletteRegistersStartWithTheGreyRampAndTheStandardColours) {
  ProgramRun run(files_, "");
  const platform::Screen& screen = run.screen();
  // Registers hold six bits for each channel, so these are twice the default five-bit levels 0,
  // 15, 23 and 31.
  const std::uint8_t ramp[] = {0, 30, 46, 62};
  for (int palette = 0; palette < 16; ++palette) {
    for (int color = 0; color < 4; ++color) {
      const std::uint8_t v = ramp[color];
      EXPECT_EQ(screen.PaletteRegister(PaletteAttribute(palette, color)),
                (platform::Rgb6{v, v, v}));
    }
  }
  const auto standard = platform::StandardVgaPalette();
  // 190 and 255 lie directly on either side of the cells' 191 to 254, so a palette write that is
  // off by one entry shows here.
  for (int attribute : {0, 1, 2, 4, 7, 9, 14, 15, 100, 190, 255}) {
    EXPECT_EQ(screen.PaletteRegister(attribute), standard[attribute]) << attribute;
  }
}

// Horizontal readings count two units to a pixel, 0 to 639 across the screen, while vertical ones
// count one. in_band depends on the vertical reading alone: a reading beside the grids at the
// right height gives true and still selects nothing.
struct HitCase {
  std::int16_t horizontal;
  std::int16_t vertical;
  bool in_band;
  int palette;  // the selection afterwards, starting from palette 5 colour 2
  int color;
};

class HitTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitTest, SelectsTheCellUnderThePointer) {
  const HitCase& c = GetParam();
  // No case has palette 5 colour 2 as its target, so finding it afterwards means that the
  // selection was left alone.
  Selection selection{5, 2};
  EXPECT_EQ(SelectUnderPointer(c.horizontal, c.vertical, selection), c.in_band);
  EXPECT_EQ(selection.SelectedPalette, c.palette);
  EXPECT_EQ(selection.SelectedColor, c.color);
}

// On the rounding of negative readings: -19 / 20 is 0 in C++, which would be colour 0, while -20 /
// 20 is -1. The same holds for a vertical -9 / 10, so the sign has to be tested before dividing.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, HitTest,
    ::testing::Values(HitCase{0, 0, true, 0, 0},      // top left of the BG grid
                      HitCase{79, 5, true, 0, 3},     // x = 39.5: still BG colour 3
                      HitCase{80, 5, true, 5, 2},     // x = 40: the BG frame line
                      HitCase{87, 5, true, 5, 2},     // x = 43.5: the gap
                      HitCase{88, 5, true, 8, 0},     // x = 44: SPR colour 0
                      HitCase{167, 5, true, 8, 3},    // x = 83.5: SPR colour 3
                      HitCase{168, 5, true, 5, 2},    // x = 84: the SPR frame line
                      HitCase{639, 5, true, 5, 2},    // the note area
                      HitCase{20, 79, true, 7, 1},    // y = 79: palette 7
                      HitCase{100, 79, true, 15, 0},  // y = 79 in SPR: palette 15
                      HitCase{20, 80, false, 5, 2},   // y = 80: below the band
                      HitCase{20, 199, false, 5, 2},
                      // Readings a driver with default ranges never gives but a backend
                      // may: none selects anything, also where integer division would
                      // round towards cell 0.
                      HitCase{-1, 5, true, 5, 2}, HitCase{-19, 5, true, 5, 2},
                      HitCase{-20, 5, true, 5, 2}, HitCase{-640, 5, true, 5, 2},
                      HitCase{-1, 0, true, 5, 2}, HitCase{-1, 79, true, 5, 2},
                      HitCase{-32768, 5, true, 5, 2}, HitCase{32767, 5, true, 5, 2},
                      HitCase{20, -1, false, 5, 2}, HitCase{20, -9, false, 5, 2},
                      HitCase{100, -1, false, 5, 2}, HitCase{20, -32768, false, 5, 2},
                      HitCase{-32768, -32768, false, 5, 2}, HitCase{-1, 80, false, 5, 2},
                      HitCase{32767, 32767, false, 5, 2}));

// row14 and row15 are the exact characters printed, blanks at the end included. Sprite palettes
// count from 0 again, so palette 11 reads as 3.
struct ReadoutCase {
  int palette;
  int color;
  std::int16_t red, green, blue;
  std::string row14;
  std::string row15;
};

class ReadoutTest : public ::testing::TestWithParam<ReadoutCase> {};

TEST_P(ReadoutTest, ShowsNumbersAndValuesInTheirColours) {
  const ReadoutCase& c = GetParam();
  MemoryFileSystem files;
  platform::HeadlessPlatform platform(files, {}, std::cout);
  platform.EnterGraphicsMode();
  PaletteTable table;
  table.Set(c.palette, c.color, kRed, c.red);
  table.Set(c.palette, c.color, kGreen, c.green);
  table.Set(c.palette, c.color, kBlue, c.blue);
  // A longer line from before must be covered.
  platform.PlaceCursor(14, 1);
  platform.PrintLine(std::string(40, 'x'));
  platform.PrintLine(std::string(40, 'x'));
  ShowReadout(platform, Selection{c.palette, c.color}, table);
  // The x's left behind the text show that exactly this many characters were printed. The blanks
  // at the end of row 15 matter: "R,G,B: 0 , 0 , 0" has 16 characters and ten blanks, 26 in all,
  // enough to cover the 19 of a line with three two-digit values.
  EXPECT_EQ(test_support::TextRow(platform.screen(), 14),
            c.row14 + std::string(40 - c.row14.size(), 'x'));
  EXPECT_EQ(test_support::TextRow(platform.screen(), 15),
            c.row15 + std::string(40 - c.row15.size(), 'x'));
  EXPECT_EQ(platform.screen().TextColor(), 15);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadoutTest,
                         ::testing::Values(ReadoutCase{3, 2, 15, 23, 31, "Palette: 3  Color: 2 ",
                                                       "R,G,B: 15 , 23 , 31          "},
                                           ReadoutCase{11, 0, 0, 0, 0, "Palette: 3 Color: 0 ",
                                                       "R,G,B: 0 , 0 , 0          "}));

}  // namespace
}  // namespace chromaforger
