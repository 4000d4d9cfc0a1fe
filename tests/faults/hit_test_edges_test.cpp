// Pointer readings that a driver with default ranges never gives but a backend
// may: the ends of the 16-bit range and the negative values that integer
// division would round towards cell 0.
#include <gtest/gtest.h>

#include "ui/readout.h"

namespace chromaforger {
namespace {

struct EdgeCase {
  std::int16_t horizontal;
  std::int16_t vertical;
  bool in_band;
};

class HitTestEdges : public ::testing::TestWithParam<EdgeCase> {};

// Whatever the reading, the selection stays where it was (palette 5, colour 2).
TEST_P(HitTestEdges, SelectNothing) {
  const EdgeCase& c = GetParam();
  Selection selection{5, 2};
  EXPECT_EQ(SelectUnderPointer(c.horizontal, c.vertical, selection), c.in_band);
  EXPECT_EQ(selection.SelectedPalette, 5);
  EXPECT_EQ(selection.SelectedColor, 2);
}

INSTANTIATE_TEST_SUITE_P(Readings, HitTestEdges,
                         ::testing::Values(EdgeCase{-19, 5, true},  // -19 / 20 would be cell 0
                                           EdgeCase{-20, 5, true}, EdgeCase{-1, 0, true},
                                           EdgeCase{-1, 79, true}, EdgeCase{-32768, 5, true},
                                           EdgeCase{32767, 5, true},
                                           EdgeCase{20, -9, false},  // -9 / 10 would be palette 0
                                           EdgeCase{100, -1, false}, EdgeCase{20, -32768, false},
                                           EdgeCase{-32768, -32768, false},
                                           EdgeCase{-1, 80, false}));

}  // namespace
}  // namespace chromaforger
