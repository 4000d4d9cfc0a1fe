#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "platform/screen.h"

namespace chromaforger::platform {
namespace {

using Points = std::set<std::pair<int, int>>;

constexpr std::uint8_t kInk = 9;

// Every pixel that is not attribute 0.
Points PaintedPixels(const Screen& screen) {
  Points points;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (screen.Pixel(x, y) != 0) points.insert({x, y});
    }
  }
  return points;
}

Points Rectangle(int left, int top, int right, int bottom) {
  Points points;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) points.insert({x, y});
  }
  return points;
}

struct LineCase {
  const char* name;
  int x1, y1, x2, y2;
  Points expected;
};

TEST(DrawLine, PaintsBothEndPointsInAnyDirectionAndClips) {
  const std::vector<LineCase> cases = {
      {"level, left to right", 10, 5, 14, 5, Rectangle(10, 5, 14, 5)},
      {"level, right to left", 14, 5, 10, 5, Rectangle(10, 5, 14, 5)},
      {"upright, downwards", 3, 7, 3, 10, Rectangle(3, 7, 3, 10)},
      {"upright, upwards", 3, 10, 3, 7, Rectangle(3, 7, 3, 10)},
      {"a single point", 8, 8, 8, 8, {{8, 8}}},
      {"diagonal", 2, 2, 5, 5, {{2, 2}, {3, 3}, {4, 4}, {5, 5}}},
      {"diagonal, up and left", 5, 5, 2, 2, {{2, 2}, {3, 3}, {4, 4}, {5, 5}}},
      {"across the whole width", -50, 199, 500, 199, Rectangle(0, 199, 319, 199)},
      {"off the right edge", 310, 10, 330, 10, Rectangle(310, 10, 319, 10)},
      {"off the bottom edge", 0, 190, 0, 250, Rectangle(0, 190, 0, 199)},
      {"diagonal from off the top left", -3, -3, 1, 1, {{0, 0}, {1, 1}}},
      {"wholly outside", -10, -5, -1, -5, {}},
  };
  for (const auto& line : cases) {
    Screen screen;
    screen.DrawLine(line.x1, line.y1, line.x2, line.y2, kInk);
    EXPECT_EQ(PaintedPixels(screen), line.expected) << line.name;
  }
}

TEST(DrawLine, ShallowSlopeHasOnePixelPerColumnInASteadyStaircase) {
  Screen screen;
  screen.DrawLine(0, 0, 9, 3, kInk);
  const Points painted = PaintedPixels(screen);
  ASSERT_EQ(painted.size(), 10u);
  EXPECT_TRUE(painted.contains({0, 0}));
  EXPECT_TRUE(painted.contains({9, 3}));
  int previous_y = 0;
  for (const auto& [x, y] : painted) {
    EXPECT_GE(y, previous_y) << "x " << x;
    EXPECT_LE(y, previous_y + 1) << "x " << x;
    previous_y = y;
  }
}

TEST(DrawBox, PaintsTheOutlineWithCornersForEitherCornerOrder) {
  Points outline = Rectangle(10, 20, 15, 23);
  for (const auto& inside : Rectangle(11, 21, 14, 22)) outline.erase(inside);
  const int corners[][4] = {{10, 20, 15, 23}, {15, 23, 10, 20}, {15, 20, 10, 23}};
  for (const auto& c : corners) {
    Screen screen;
    screen.DrawBox(c[0], c[1], c[2], c[3], kInk);
    EXPECT_EQ(PaintedPixels(screen), outline) << c[0] << "," << c[1] << " " << c[2] << "," << c[3];
  }
}

TEST(DrawBox, AcrossTheEdgeKeepsOnlyTheVisibleSides) {
  Screen screen;
  screen.DrawBox(300, 190, 330, 210, kInk);
  Points expected = Rectangle(300, 190, 319, 190);
  expected.merge(Rectangle(300, 190, 300, 199));
  EXPECT_EQ(PaintedPixels(screen), expected);
}

TEST(FillBox, FillsTheInclusiveRectangleForEitherCornerOrderAndClips) {
  const struct {
    int x1, y1, x2, y2;
    Points expected;
  } cases[] = {
      {4, 6, 7, 8, Rectangle(4, 6, 7, 8)},
      {7, 8, 4, 6, Rectangle(4, 6, 7, 8)},
      {7, 6, 4, 8, Rectangle(4, 6, 7, 8)},
      {-5, -5, 1000, 1000, Rectangle(0, 0, 319, 199)},
      {318, 198, 400, 400, Rectangle(318, 198, 319, 199)},
      {320, 0, 400, 10, {}},
  };
  for (const auto& box : cases) {
    Screen screen;
    screen.FillBox(box.x1, box.y1, box.x2, box.y2, kInk);
    EXPECT_EQ(PaintedPixels(screen), box.expected)
        << box.x1 << "," << box.y1 << " " << box.x2 << "," << box.y2;
  }
}

TEST(Drawing, UsesTheGivenAttribute) {
  Screen screen;
  screen.FillBox(0, 0, 1, 1, 200);
  screen.DrawLine(5, 0, 5, 3, 14);
  EXPECT_EQ(screen.Pixel(1, 1), 200);
  EXPECT_EQ(screen.Pixel(5, 3), 14);
  EXPECT_EQ(screen.pixels()[1 * kScreenWidth + 1], 200);
}

TEST(Drawing, VersionGrowsOnlyWhenAPixelChanges) {
  Screen screen;
  const auto start = screen.version();
  screen.FillBox(0, 0, 319, 199, 0);
  screen.DrawBox(-20, -20, -10, -10, kInk);
  EXPECT_EQ(screen.version(), start);
  screen.DrawBox(10, 10, 20, 20, kInk);
  const auto drawn = screen.version();
  EXPECT_GT(drawn, start);
  screen.DrawBox(10, 10, 20, 20, kInk);
  EXPECT_EQ(screen.version(), drawn);
}

TEST(Reset, BlanksThePicture) {
  Screen screen;
  screen.FillBox(0, 0, 319, 199, kInk);
  screen.Reset();
  EXPECT_TRUE(PaintedPixels(screen).empty());
}

}  // namespace
}  // namespace chromaforger::platform
