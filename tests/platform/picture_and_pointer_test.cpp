// Where the picture lies in the window, the mouse driver's readings of the
// pointer over it, and the arrow pointer's image.
#include <gtest/gtest.h>

#include "platform/mouse_driver.h"
#include "platform/picture_layout.h"
#include "platform/pointer_arrow.h"

namespace chromaforger::platform {
namespace {

struct FitCase {
  PixelSize output;
  PixelRect picture;
  PixelSize factors;
};

class FitPictureTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitPictureTest, CentresTheLargest4By3PictureAndEnlargesByWholeFactorsAtLeastAsLarge) {
  const FitCase& c = GetParam();
  EXPECT_EQ(FitPicture(c.output), c.picture);
  EXPECT_EQ(PrescaleFactors(c.picture), c.factors);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, FitPictureTest,
    ::testing::Values(FitCase{{960, 720}, {0, 0, 960, 720}, {3, 4}},
                      FitCase{{1600, 1200}, {0, 0, 1600, 1200}, {5, 6}},
                      FitCase{{1920, 1080}, {240, 0, 1440, 1080}, {5, 6}},  // bars left and right
                      FitCase{{800, 1000}, {0, 200, 800, 600}, {3, 3}},     // bars above and below
                      FitCase{{1001, 751}, {0, 0, 1001, 750}, {4, 4}},
                      FitCase{{320, 240}, {0, 0, 320, 240}, {1, 2}},
                      FitCase{{100, 50}, {17, 0, 66, 49}, {1, 1}}));

// The game preview's 160 x 144 picture, shown with square pixels.
TEST(FitPictureTest, FitsAnyAspectAndPrescalesAnyPictureSize) {
  const PixelSize game{160, 144};
  EXPECT_EQ(FitPicture({160, 144}, game), (PixelRect{0, 0, 160, 144}));
  EXPECT_EQ(FitPicture({600, 400}, game), (PixelRect{78, 0, 444, 399}));
  EXPECT_EQ(FitPicture({480, 600}, game), (PixelRect{0, 84, 480, 432}));
  EXPECT_EQ(PrescaleFactors({0, 0, 160, 144}, game), (PixelSize{1, 1}));
  EXPECT_EQ(PrescaleFactors({78, 0, 444, 399}, game), (PixelSize{3, 3}));
  EXPECT_EQ(PrescaleFactors({0, 84, 480, 432}, game), (PixelSize{3, 3}));
}

struct PlaceCase {
  const char* name;
  PixelRect editor;
  PixelRect desktop;
  PixelRect expected;
  PixelRect editor_after;  // empty: where it was
};

TEST(PlaceBesideTest, PutsTheWindowWhereItFitsLargestBesideTheEditorBothOnTheDesktop) {
  const PixelSize game{160, 144};
  const PlaceCase cases[] = {
      {"right, at the largest factor",
       {480, 180, 960, 720},
       {0, 0, 1920, 1080},
       {1440, 180, 480, 432},
       {}},
      {"left when the right is full", {320, 0, 960, 720}, {0, 0, 1280, 1024}, {0, 0, 320, 288}, {}},
      {"right with the editor moved aside, on a 1280 x 800 screen",
       {160, 40, 960, 720},
       {0, 0, 1280, 800},
       {960, 40, 320, 288},
       {0, 40, 960, 720}},
      {"right with the editor moved aside as far as needed",
       {100, 152, 960, 720},
       {0, 0, 1300, 1024},
       {980, 152, 320, 288},
       {20, 152, 960, 720}},
      {"below on a desktop taller than wide",
       {60, 600, 960, 720},
       {0, 0, 1080, 1920},
       {60, 1320, 480, 432},
       {}},
      {"below with the editor moved up",
       {32, 400, 960, 720},
       {0, 0, 1024, 1280},
       {32, 848, 480, 432},
       {32, 128, 960, 720}},
      {"over the editor when neither way has room",
       {0, 0, 1280, 1000},
       {0, 0, 1280, 1024},
       {1120, 0, 160, 144},
       {}},
      {"raised to stay on the desktop",
       {0, 700, 960, 320},
       {0, 0, 1440, 900},
       {960, 468, 480, 432},
       {}},
      {"on a desktop that starts elsewhere",
       {1920, 24, 960, 720},
       {1920, 24, 1600, 1176},
       {2880, 24, 480, 432},
       {}},
  };
  for (const PlaceCase& c : cases) {
    const PixelRect editor_after = c.editor_after == PixelRect{} ? c.editor : c.editor_after;
    EXPECT_EQ(PlaceBeside(c.editor, c.desktop, game, 3), (SidePlacement{editor_after, c.expected}))
        << c.name;
  }
}

TEST(DefaultWindowSizeTest, Is960By720UnlessTheDesktopIsSmaller) {
  EXPECT_EQ(DefaultWindowSize({1920, 1032}), (PixelSize{960, 720}));
  EXPECT_EQ(DefaultWindowSize({960, 720}), (PixelSize{960, 720}));
  EXPECT_EQ(DefaultWindowSize({1024, 552}), (PixelSize{736, 552}));
  EXPECT_EQ(DefaultWindowSize({800, 700}), (PixelSize{800, 600}));
}

// The driver's horizontal and vertical reading.
struct Position {
  std::int16_t horizontal;
  std::int16_t vertical;
};

struct PositionCase {
  double x;
  double y;
  Position expected;
};

class PositionTest : public ::testing::TestWithParam<PositionCase> {};

// A 960 x 720 picture behind a 160-pixel bar: a screen pixel is 3 x 3.6 pixels.
TEST_P(PositionTest, GivesHalfColumnsAndRowsClampedToThePicture) {
  const PositionCase& c = GetParam();
  MouseDriver driver;
  driver.MovedTo(PointInPicture({160, 0, 960, 720}, c.x, c.y));
  const MouseReading reading = driver.Read();
  EXPECT_EQ(reading.horizontal, c.expected.horizontal);
  EXPECT_EQ(reading.vertical, c.expected.vertical);
}

INSTANTIATE_TEST_SUITE_P(
    Points, PositionTest,
    ::testing::Values(PositionCase{160.5, 0.5, {0, 0}},
                      PositionCase{161.5, 1.5, {1, 0}},  // right half of column 0
                      PositionCase{163.5, 3.5, {2, 0}},  // column 1
                      PositionCase{160 + 3 * 100 + 1.5, 3.6 * 50 + 1.8, {201, 50}},
                      PositionCase{1119.5, 719.5, {639, 199}},
                      PositionCase{10.0, 300.0, {0, 83}},     // left bar
                      PositionCase{1270.0, -20.0, {639, 0}},  // right bar, above the window
                      PositionCase{600.0, 5000.0, {293, 199}}));

bool BitSet(const std::vector<std::uint8_t>& bits, int width, int x, int y) {
  return (bits[static_cast<std::size_t>(y * (width / 8) + x / 8)] & (0x80 >> (x % 8))) != 0;
}

TEST(ArrowTest, IsTheDriverArrowWhiteInsideABlackOutline) {
  const ArrowImage arrow = MakeArrowImage(1.0, 1.0);
  ASSERT_EQ(arrow.width, 16);
  ASSERT_EQ(arrow.height, 16);
  // The tip and the left edge are outline; inside them the arrow is white.
  EXPECT_TRUE(BitSet(arrow.mask, 16, 0, 0) && BitSet(arrow.data, 16, 0, 0));
  EXPECT_TRUE(BitSet(arrow.mask, 16, 0, 8) && BitSet(arrow.data, 16, 0, 8));
  EXPECT_TRUE(BitSet(arrow.mask, 16, 1, 8) && !BitSet(arrow.data, 16, 1, 8));
  EXPECT_TRUE(BitSet(arrow.mask, 16, 8, 8) && !BitSet(arrow.data, 16, 8, 8));
  EXPECT_TRUE(BitSet(arrow.mask, 16, 9, 8) && BitSet(arrow.data, 16, 9, 8));
  // Right of the outline and under the tail nothing is drawn.
  EXPECT_FALSE(BitSet(arrow.mask, 16, 10, 8));
  EXPECT_FALSE(BitSet(arrow.mask, 16, 15, 0));
  EXPECT_FALSE(BitSet(arrow.mask, 16, 0, 15));
}

TEST(ArrowTest, GrowsWithTheScreenPixelsAndKeepsItsShape) {
  const double pixel_width = 3.0;
  const double pixel_height = 3.6;
  const ArrowImage arrow = MakeArrowImage(pixel_width, pixel_height);
  ASSERT_EQ(arrow.width, 48);
  ASSERT_EQ(arrow.height, 58);
  for (int y = 0; y < arrow.height; ++y) {
    for (int x = 0; x < arrow.width; ++x) {
      const int column = static_cast<int>(x / pixel_width);
      const int row = static_cast<int>(y / pixel_height);
      const bool opaque = row < 16 && ArrowOpaque(column, row);
      ASSERT_EQ(BitSet(arrow.mask, arrow.width, x, y), opaque) << x << "," << y;
      if (opaque) {
        ASSERT_EQ(BitSet(arrow.data, arrow.width, x, y), !ArrowWhite(column, row));
      }
    }
  }
}

}  // namespace
}  // namespace chromaforger::platform
