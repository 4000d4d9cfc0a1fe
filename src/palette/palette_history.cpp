#include "palette/palette_history.h"

namespace chromaforger {
namespace {

// Moves the newest table of `from` into `table`, keeping `table`'s old value on `to`.
template <typename From, typename To>
bool Step(From& from, To& to, PaletteTable& table) {
  if (from.empty()) return false;
  to.push_back(table);
  table = from.back();
  from.pop_back();
  return true;
}

}  // namespace

void PaletteHistory::Record(const PaletteTable& before, const PaletteTable& after) {
  if (before == after) return;
  if (undo_.size() == kSteps) undo_.pop_front();
  undo_.push_back(before);
  redo_.clear();
}

bool PaletteHistory::Undo(PaletteTable& table) { return Step(undo_, redo_, table); }

bool PaletteHistory::Redo(PaletteTable& table) { return Step(redo_, undo_, table); }

}  // namespace chromaforger
