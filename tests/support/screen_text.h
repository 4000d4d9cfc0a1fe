// The text grid of a screen model as tests read it: the characters of a row and
// the colour each was printed in.
#pragma once

#include <string>
#include <vector>

#include "platform/screen.h"

namespace chromaforger::test_support {

// The 40 characters of a text row (1-25) as code page 437 bytes; cells that
// nothing was printed into read as `unprinted`.
std::string TextRow(const platform::Screen& screen, int row, char unprinted = ' ');

// The attribute in which the row's characters were printed: the colour of the
// first glyph pixel of each cell, or -1 for a cell without one.
std::vector<int> RowColors(const platform::Screen& screen, int row);

}  // namespace chromaforger::test_support
