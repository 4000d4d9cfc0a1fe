// Undo and redo over the palette table: the tables before each change, and those
// that an undo took back.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "palette/palette_table.h"

namespace chromaforger {

class PaletteHistory {
 public:
  // How many changes can be taken back; the oldest ones go beyond it.
  static constexpr std::size_t kSteps = 1000;

  // Records a change from `before` to `after`; a change that changed nothing is
  // none. A new change drops what could be redone.
  void Record(const PaletteTable& before, const PaletteTable& after);
  // Takes the last change back: `table` goes back to what it was before it.
  // False, leaving `table` alone, when there is nothing to take back.
  bool Undo(PaletteTable& table);
  // Does again the last change taken back.
  bool Redo(PaletteTable& table);

 private:
  std::deque<PaletteTable> undo_;
  std::vector<PaletteTable> redo_;
};

}  // namespace chromaforger
