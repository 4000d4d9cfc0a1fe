// ROMs of every awkward length, the table the fault tests patch through the real
// file layer: around the entry, the header, the patched area and far beyond it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/rom_fixtures.h"

namespace chromaforger::test_support {

struct LengthCase {
  std::size_t size;
  std::uint16_t entry;
  bool jump;  // whether 0x0101 holds the jump opcode, as the file is read
  std::size_t length_after;
  std::vector<std::uint8_t> saved_entry;  // 0x7FCA-0x7FCB after the patch
  // Whether the editor asks before it patches: an entry that jumps to 0x7F80
  // without a loader there is the game's own code.
  bool asks = false;
};

inline const std::vector<LengthCase>& AwkwardLengths() {
  static const std::vector<LengthCase> cases = {
      {0, 0x0150, false, 0, {}},
      {0x100, 0x0150, false, 0x100, {}},
      {0x101, 0x0150, false, 0x101, {}},            // the opcode would be the 0x102nd byte
      {0x102, 0x0150, true, 0x7FCC, {0x00, 0x00}},  // the target lies past the end
      {0x150, 0x0150, true, 0x7FCC, {0x50, 0x01}},
      {0x7F00, 0x0234, true, 0x7FCC, {0x34, 0x02}},
      {0x7FCB, 0x0150, true, 0x7FCC, {0x50, 0x01}},
      {0x7FCC, 0x0150, true, 0x7FCC, {0x50, 0x01}},
      {0x8000, 0x0150, true, 0x8000, {0x50, 0x01}},
      {0x800000, 0x0150, true, 0x800000, {0x50, 0x01}},
      // Entries that already jump to 0x7F80 without a patch: the editor asks, and
      // Y takes the saved slot for the game's entry, 0x00 past the end of a short ROM.
      {0x4000, 0x7F80, true, 0x7FCC, {0x00, 0x00}, true},
      {0x8000, 0x7F80, true, 0x8000, {0x8A, 0x00}, true},
  };
  return cases;
}

// The key typed after the ROM's name: Y to the question where the editor asks,
// else one that dismisses a message (or, after a patch that applied, is ignored).
inline std::string KeyAfterName(const LengthCase& c) { return c.asks ? "type y\n" : "type x\n"; }

// The case's ROM: the pattern ROM of its size and entry, with the saved entry
// the table expects where the whole slot is there.
inline std::vector<std::uint8_t> RomOf(const LengthCase& c) {
  std::vector<std::uint8_t> rom = PatternRom(c.size, c.entry);
  if (c.size >= 0x7FCC && c.entry == 0x7F80) {
    rom[0x7FCA] = c.saved_entry[0];
    rom[0x7FCB] = c.saved_entry[1];
  }
  return rom;
}

}  // namespace chromaforger::test_support
